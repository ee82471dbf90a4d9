// The words the command line and the windows show for every error value the analyser and the
// player hand up: one table per value type, here at the edge, so that no library builds the user's
// sentence. The converter's own texts and the file layer's are core/messages.h and
// core/file_error.h; these reuse them where the meaning is the same.
#pragma once

#include <string>

#include "analysis_error.h"
#include "language.h"
#include "mml_error.h"
#include "playback_error.h"
#include "speech_conversion.h"
#include "song_text.h"
#include "speech_file.h"
#include "studio_project.h"

namespace voxtrope::texts {

// "" for no error; otherwise the text shown after "FILE: ".
std::string ErrorText(const analyser::AnalysisError& error);
// The MML reader's detail of NotMml in `language`; every other text is the same in both.
std::string ErrorText(const playback::PlaybackError& error, Language language = Language::English);

// Why a speech file (.speech) was refused, and why a speech conversion ended.
std::string ErrorText(speech::SpeechFileFault fault);
std::string ErrorText(const SpeechError& error);

// Where and what: "line 3, column 14: unknown command 'Q'", or "line 4: more totals than
// channels" for a fault of a whole line; in Japanese "3行目、14桁目: 知らないコマンド 'Q' です".
std::string ErrorText(const playback::MmlError& error, Language language = Language::English);

// Why a project file (a song) was refused: "12行目でチャンネル 5 (SCC 2) に二つ目のテイクが置かれています".
std::string ErrorText(const studio::ProjectReading& reading);

// Why a song's take could not be made, naming it: "テイク harmony (takes/harmony.bin): ファイルがありません".
std::string ErrorText(const studio::SongFailure& failure, const studio::Song& song, Language language = Language::English);

// Said on standard error beside 終了しました, and in a box by the window: the frame file was
// written, but holds only rests.
inline constexpr char kNoVoicedFrame[] = "有声のフレームがありません (休符だけのファイルを書きました)";

// A recording whose frame file or speech file an earlier recording of the same run has written:
// "出力ファイル take.bin は先の入力 take.wav の出力と同じになります".
std::string OutputOfEarlierText(const std::string& output, const std::string& earlierRecording);

// A speech file that would replace the frame file written before it in the same run: "音声ファイル
// voice.speech はフレームファイル voice.bin と同じファイルになります".
std::string SpeechFileIsFrameFileText(const std::string& speechFile, const std::string& frameFile);

}  // namespace voxtrope::texts
