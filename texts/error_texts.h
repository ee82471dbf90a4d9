// The words the command line and the windows show for every error value the analyser and the
// player hand up: one table per value type, here at the edge, so that no library builds the user's
// sentence. The converter's own texts and the file layer's are core/messages.h and
// core/file_error.h; these reuse them where the meaning is the same.
#pragma once

#include <string>

#include "analysis_error.h"
#include "mml_error.h"
#include "playback_error.h"
#include "speech_conversion.h"
#include "speech_file.h"

namespace voxtrope::texts {

// "" for no error; otherwise the text shown after "FILE: ".
std::string ErrorText(const analyser::AnalysisError& error);
std::string ErrorText(const playback::PlaybackError& error);

// Why a speech file (.speech) was refused, and why a speech conversion ended.
std::string ErrorText(speech::SpeechFileFault fault);
std::string ErrorText(const SpeechError& error);

// Where and what, in English as the text itself is written: "line 3, column 14: unknown command
// 'Q'", or "line 4: more totals than channels" for a fault of a whole line.
std::string ErrorText(const playback::MmlError& error);

// Said on standard error beside 終了しました, and in a box by the window: the frame file was
// written, but holds only rests.
inline constexpr char kNoVoicedFrame[] = "有声のフレームがありません (休符だけのファイルを書きました)";

// A recording whose frame file an earlier recording of the same run has written: "出力ファイル
// take.bin は先の入力 take.wav の出力と同じになります".
std::string OutputOfEarlierText(const std::string& frameFile, const std::string& earlierRecording);

}  // namespace voxtrope::texts
