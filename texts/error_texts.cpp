/*
 * Turns error values into the sentences a user reads, returning an empty string for a value that
 * reports no error. Each overload switches on the fault or problem in its argument and fills in
 * the numbers, letters and names carried beside it. Errors nest: a song failure hands its inner
 * error to the overload for that type, a playback error passes its MML error on, and the MML
 * overload puts the place before what FaultText says. The language argument reaches only the MML
 * reader's part; the other texts ignore it. Nothing is kept between calls.
 */
#include "error_texts.h"

#include "conversion_error.h"
#include "messages.h"
#include "mml_dialect.h"

namespace voxtrope::texts {
namespace {

using analyser::AnalysisProblem;
using playback::MmlFault;
using playback::PlaybackProblem;

// Sees the enumerator alone, not the file error beside it, so File falls through to the empty
// string. ErrorText(AnalysisError) must therefore answer File before it calls this. The switch has
// no default, which lets a compiler warn when a new enumerator lacks its sentence.
std::string ProblemText(AnalysisProblem problem) {
    switch (problem) {
        case AnalysisProblem::None: return "";
        case AnalysisProblem::File: break;  // the file's own text
        case AnalysisProblem::NotAudio: return "音声ファイルとして読めません";
        case AnalysisProblem::EmptyRecording: return "録音が空です";
        case AnalysisProblem::BadSamples: return "録音に数値でないサンプル (NaN または無限大) があります";
        case AnalysisProblem::RateOutOfRange: return "サンプリング周波数は8000-192000 Hzまでに限ります";
        case AnalysisProblem::SectionOutside: return "区間 (--from/--to) が録音の外にあるか、逆順です";
        // The two limits are one: 18000 frames over 300 seconds is 60 frames a second. The figures
        // are written into the sentence, so a changed limit has to be changed here by hand.
        case AnalysisProblem::SectionTooLong:
            return "区間が18000フレーム (5分) を超えます。--from/--to で5分以内に区切って下さい";
        // The same constant serves the four tables that report a lack of memory, so the wording
        // cannot drift apart.
        case AnalysisProblem::NoMemory: return messages::kNoMemory;
        case AnalysisProblem::Cancelled: return "中止しました";
    }
    return "";
}

// What the reader found, without its place, in both languages side by side.
std::string FaultText(const playback::MmlError& e, Language language) {
    const bool ja = language == Language::Japanese;
    const auto number = [](int64_t n) { return std::to_string(n); };
    // The meaning of e.value and e.high depends on the fault. For NumberOutside high is the upper
    // bound, but elsewhere it is the text's tempo, the next wave number, the count of waves, the
    // written total or the tick limit. Whoever fills in an MmlError has to follow the use made of
    // the fields in the matching case.
    switch (e.fault) {
        case MmlFault::None: return "";
        case MmlFault::NumberExpected: return ja ? "数値が必要です" : "a number is expected";
        case MmlFault::NumberTooLong: return ja ? "数値の桁が多過ぎます" : "the number is too long";
        // The one case that reads e.low: value 9 with low 1 and high 8 gives "the number 9 is
        // outside 1-8".
        case MmlFault::NumberOutside:
            return ja ? "数値 " + number(e.value) + " が " + number(e.low) + "-" + number(e.high) + " の外にあります"
                      : "the number " + number(e.value) + " is outside " + number(e.low) + "-" + number(e.high);
        case MmlFault::ChannelLetterExpected: return ja ? "チャンネルの文字が必要です" : "a channel letter is expected";
        case MmlFault::HeaderExpected: {
            const std::string header(mml::HeaderString(e.chip));
            return ja ? "このチャンネルの音源のヘッダー '" + header + "' が必要です"
                      : "the header of this channel's chip is expected: '" + header + "'";
        }
        case MmlFault::PercentExpected: return ja ? "'%' が必要です" : "'%' is expected";
        case MmlFault::LineShouldEnd: return ja ? "行はここで終わるはずです" : "the line should end here";
        case MmlFault::SpaceExpected:
            return ja ? "チャンネルの文字の後に空白が必要です" : "a space is expected after the channel letter";
        case MmlFault::RegisterExpected: return ja ? "レジスタ 0、2、3 のどれかが必要です" : "register 0, 2 or 3 is expected";
        case MmlFault::CommaExpected: return ja ? "',' が必要です" : "',' is expected";
        case MmlFault::OctaveOneDigit: return ja ? "オクターブは1桁です" : "the octave is one digit";
        case MmlFault::RestLengthExpected:
            return ja ? "休符には長さが要ります: '%' が必要です" : "a rest has its length: '%' is expected";
        case MmlFault::DetuneOnRest:
            return ja ? "デチューンは休符ではなく音符に付きます" : "a detune applies to a note, not a rest";
        case MmlFault::UnknownNote: return ja ? "知らない音名です" : "unknown note";
        case MmlFault::NoteBeforeOctave: return ja ? "オクターブの指定より前に音符があります" : "a note before any octave";
        case MmlFault::NoteBeforeVolume: return ja ? "音量の指定より前に音符があります" : "a note before any volume";
        case MmlFault::UnknownCommand: {
            // A whole character as it stands; a control character or a stray byte as \xNN.
            std::string quoted(e.character, e.characterBytes);
            // A length of 0 marks a byte that is not shown as a character. The string built above
            // is then empty, yet character[0] still holds the byte, and the escape is made from
            // it.
            if (e.characterBytes == 0) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                // Plain char may be signed, so without the cast a byte of 0x80 or more could turn
                // negative and index before the start of kHex.
                const auto byte = static_cast<unsigned char>(e.character[0]);
                // The high four bits pick the first digit and the low four the second: 0x1B gives
                // 1 and 11, hence \x1B. The list replaces the whole string with these four
                // characters.
                quoted = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            }
            return ja ? "知らないコマンド '" + quoted + "' です" : "unknown command '" + quoted + "'";
        }
        case MmlFault::DetuneWithoutNote: return ja ? "デチューンの後に音符がありません" : "a detune without its note";
        case MmlFault::BodyLineExpected:
            return ja ? "宣言されたチャンネルの本体の行が必要です" : "a body line of a declared channel is expected";
        // Here value is the tempo just read and high the one the text already has: 150 and 120
        // give "the tempo 150 differs from the text's 120".
        case MmlFault::TempoChange:
            return ja ? "テンポ " + number(e.value) + " がテキストのテンポ " + number(e.high) +
                            " と違います (テキストのテンポは1つです)"
                      : "the tempo " + number(e.value) + " differs from the text's " + number(e.high) +
                            "; a text has one tempo";
        case MmlFault::TieWithoutNote: return ja ? "タイは音符の後に置きます" : "a tie follows a note";
        case MmlFault::TieOnRest:
            return ja ? "タイがつなぐのは音符と音符で、休符ではありません" : "a tie joins two notes, not a rest";
        case MmlFault::WaveBytesExpected:
            return ja ? "波形の定義は '@Wn=' と64桁の16進数 (0-9, A-F) です"
                      : "a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)";
        // Here high is the number expected next: value 3 with high 1 says that wave 3 stands where
        // wave 1 should.
        case MmlFault::WaveOutOfOrder:
            return ja ? "波形 " + number(e.value) + " が、次は波形 " + number(e.high) +
                            " の所で定義されています (波形の番号は 0, 1, 2 と順に付けます)"
                      : "wave " + number(e.value) + " is defined where wave " + number(e.high) +
                            " is next; waves are numbered 0, 1, 2 in order";
        // Here high is a count, not a number of a wave. As waves are numbered from 0, a high of 2
        // means that waves 0 and 1 exist, and asking for wave 2 gives "wave 2 is not defined (2
        // waves are)".
        case MmlFault::UndefinedWave:
            return ja ? "波形 " + number(e.value) + " は定義されていません (定義された波形は " + number(e.high) + " 個です)"
                      : "wave " + number(e.value) + " is not defined (" + number(e.high) + " waves are)";
        case MmlFault::OtherChipCommand: {
            const std::string chip(mml::SourceName(e.chip));
            return ja ? "このコマンドは " + chip + " のチャンネルのものです"
                      : "this command belongs to a channel of the " + chip;
        }
        case MmlFault::NoLineEnd: return ja ? "テキストが改行なしで終わっています" : "the text ends without a line end";
        case MmlFault::StrayControl: return ja ? "余計な制御文字があります" : "a stray control character";
        case MmlFault::EmptyText: return ja ? "テキストが空です" : "the text is empty";
        // The text starts as a std::string so that + appends the letter; a bare literal plus a
        // char would be pointer arithmetic. The other cases that name a channel do the same.
        case MmlFault::SecondHeader:
            return ja ? std::string("チャンネル ") + e.letter + " のヘッダーが2つあります"
                      : std::string("a second header for channel ") + e.letter;
        case MmlFault::HeaderLineExpected: return ja ? "ヘッダーの行が必要です" : "a header line is expected";
        case MmlFault::EmptyLineExpected:
            return ja ? "ヘッダーの後に空行が必要です" : "an empty line is expected after the headers";
        case MmlFault::MoreTotals: return ja ? "合計 (;TOTAL) がチャンネルより多くあります" : "more totals than channels";
        // Here value is the sum of the lengths and high the total written in the text, both in
        // ticks.
        case MmlFault::TotalMismatch:
            return ja ? std::string("チャンネル ") + e.letter + " の長さの和は " + number(e.value) +
                            " ティックで、合計 " + number(e.high) + " と合いません"
                      : std::string("channel ") + e.letter + " adds up to " + number(e.value) +
                            " ticks, not its total " + number(e.high);
        case MmlFault::OnlyTotals: return ja ? "合計の後には合計しか置けません" : "only totals may follow a total";
        case MmlFault::TotalsExpected:
            return ja ? "終わりに各チャンネルの合計が必要です" : "the total of every channel is expected at the end";
        case MmlFault::TieAtEnd:
            return ja ? std::string("チャンネル ") + e.letter + " がタイで終わっています"
                      : std::string("channel ") + e.letter + " ends on a tie";
        case MmlFault::ChannelTooLong:
            return ja ? std::string("チャンネル ") + e.letter + " が " + number(e.high) + " ティックより長く続きます"
                      : std::string("channel ") + e.letter + " lasts longer than " + number(e.high) + " ticks";
    }
    return "";
}

// Takes the whole error, since several sentences need its chip, its letters or its MML error. File
// gives an empty string here and has to be answered by the caller, ErrorText(PlaybackError).
std::string ProblemText(const playback::PlaybackError& error, Language language) {
    switch (error.problem) {
        case PlaybackProblem::None: return "";
        case PlaybackProblem::File: break;  // the file's own text
        // The inner text brings its own place, so the result reads as this prefix, then line and
        // column, then the fault. The prefix stays the same in both languages.
        case PlaybackProblem::NotMml: return "MMLとして読めません: " + ErrorText(error.mml, language);
        case PlaybackProblem::ScoreTooLong: return "曲が長過ぎます (1時間まで)";
        case PlaybackProblem::NoMemory: return messages::kNoMemory;
        case PlaybackProblem::VgmOneChannelPerChip: {
            // Fm gets its own wording in place of the name from SourceName. The two letters name
            // the pair of channels that want the same chip.
            const std::string name(error.chip == SoundSource::Fm ? "FM音源" : mml::SourceName(error.chip));
            return std::string("VGMファイルには音源ごとに1チャンネルしか入りません (") + error.letters[0] + " と " +
                   error.letters[1] + " はどちらも" + name + "です)";
        }
        case PlaybackProblem::VgmUserInstrument:
            return std::string("VGMファイルの YM2413 のユーザー音色は1つです (") + error.letters[0] + " と " + error.letters[1] +
                   " は別の音色です)";
        case PlaybackProblem::PictureTooLarge: return "画像が大き過ぎます";
        case PlaybackProblem::PictureNotMade: return "画像を作れませんでした";
    }
    return "";
}

}  // namespace

// File is handled first because its sentence comes from error.file, which
// ProblemText(AnalysisProblem) never receives.
std::string ErrorText(const analyser::AnalysisError& error) {
    if (error.problem == AnalysisProblem::File) return std::string(ErrorText(error.file));
    return ProblemText(error.problem);
}

// The same order as for AnalysisError: File is answered from error.file, and the rest goes to the
// table, with the language for the sake of NotMml.
std::string ErrorText(const playback::PlaybackError& error, Language language) {
    if (error.problem == PlaybackProblem::File) return std::string(ErrorText(error.file));
    return ProblemText(error, language);
}

std::string ErrorText(speech::SpeechFileFault fault) {
    using speech::SpeechFileFault;
    switch (fault) {
        case SpeechFileFault::None: return "";
        case SpeechFileFault::NotSpeechFile: return "音声ファイル (.speech) ではありません";
        case SpeechFileFault::OtherVersion: return "この版では読めない音声ファイル (.speech) です";
        case SpeechFileFault::OtherLayout: return "音声ファイル (.speech) のヘッダーが正しくありません";
        // The upper bound is the same 18000 frames, or 5 minutes, that ProblemText gives for a
        // section of a recording.
        case SpeechFileFault::FrameCount: return "音声ファイル (.speech) のフレーム数は1-18000までに限ります";
        case SpeechFileFault::LengthMismatch: return "音声ファイル (.speech) の長さがヘッダーと合いません";
        case SpeechFileFault::PitchOutside: return "音声ファイル (.speech) に4000 Hzを超える基本周波数があります";
    }
    return "";
}

std::string ErrorText(const SpeechError& error) {
    switch (error.problem) {
        case SpeechProblem::None: return "";
        // These two show the file error as it stands, while SpeechFile puts a prefix before it, so
        // the user can tell which file failed.
        case SpeechProblem::FrameFile:
        case SpeechProblem::Save: return std::string(ErrorText(error.file));
        case SpeechProblem::SpeechFile: return "音声ファイル (.speech): " + std::string(ErrorText(error.file));
        // The reason lies in error.fault, so this sentence is only as full as that field: a fault
        // of None would give an empty text.
        case SpeechProblem::NotSpeechFile: return ErrorText(error.fault);
        case SpeechProblem::OtherFrames: return "音声ファイル (.speech) とフレームファイルのフレーム数が違います";
        case SpeechProblem::NoMemory: return messages::kNoMemory;
    }
    return "";
}

std::string ErrorText(const playback::MmlError& error, Language language) {
    if (!error) return "";
    const std::string line = std::to_string(error.line), column = std::to_string(error.column);
    if (language == Language::Japanese) {
        return line + "行目" + (error.column > 0 ? "、" + column + "桁目" : "") + ": " + FaultText(error, language);
    }
    return "line " + line + (error.column > 0 ? ", column " + column : "") + ": " + FaultText(error, language);
}

// Only words the clash; the caller has to find out that the two outputs are the same, and both
// names appear as given.
std::string OutputOfEarlierText(const std::string& output, const std::string& earlierRecording) {
    return "出力ファイル " + output + " は先の入力 " + earlierRecording + " の出力と同じになります";
}

std::string SpeechFileIsFrameFileText(const std::string& speechFile, const std::string& frameFile) {
    return "音声ファイル " + speechFile + " はフレームファイル " + frameFile + " と同じファイルになります";
}

namespace {

// A channel letter as the project file names it: "5 (SCC 2)".
std::string ChannelName(const std::string& letter) {
    // The starting value only gives SourceOfLetter something to write to; it is not read unless
    // that call succeeds.
    SoundSource chip = SoundSource::Fm;
    // Text that is not a single known channel letter comes back unchanged, so the message still
    // shows what the project file said.
    if (letter.size() != 1 || !mml::SourceOfLetter(letter[0], chip)) return letter;
    // Counts from the chip's first letter, starting at 1: a letter one place after it gives 1 + 1
    // = 2. This holds only while the letters of a chip stand next to each other in
    // kChannelLetters.
    const size_t number = mml::kChannelLetters.find(letter[0]) - mml::kChannelLetters.find(mml::FirstChannelLetter(chip)) + 1;
    return letter + " (" + std::string(mml::SourceName(chip)) + " " + std::to_string(number) + ")";
}

}  // namespace

// The meaning of reading.what follows the fault: the unknown line, the name of a value, a take or
// a channel. The line number is prepared up front, though some sentences leave it out.
std::string ErrorText(const studio::ProjectReading& reading) {
    using studio::ProjectFault;
    const std::string line = std::to_string(reading.line) + "行目";
    switch (reading.fault) {
        case ProjectFault::None: return "";
        case ProjectFault::NotAProject: return "Voxtrope のプロジェクトではありません";
        case ProjectFault::NewerVersion: return "新しい Voxtrope で保存されたプロジェクトで、この版では読めません";
        case ProjectFault::UnknownLine: return line + "の「" + reading.what + "」はこの版の知らない行です";
        case ProjectFault::BadValue: return line + "の " + reading.what + " の値が読めないか範囲の外です";
        case ProjectFault::Repeated: return line + "で " + reading.what + " が二度目に指定されています";
        case ProjectFault::NoSource:
            if (reading.line == 0) return "録音か BIN ファイルの指定 (source 行) がありません";
            return line + "のテイク " + reading.what + " に録音か BIN ファイルの指定 (source 行) がありません";
        case ProjectFault::NotesOverlap: return line + "の音符が前の音符の終わる前か 5 分より後に始まります";
        case ProjectFault::SeveralTakes: return "複数のテイクからなる曲です";
        case ProjectFault::OverChipLimit:
            // The channel ranges are spelled out in the sentence and do not follow a change of the
            // limits elsewhere.
            return line + "のチャンネル " + reading.what + " はその音源にありません (fm 1-5、scc 1-5、psg 1-3)";
        case ProjectFault::OtherChip: return line + "のテイク " + reading.what + " は別の音源のチャンネルに置かれています";
        case ProjectFault::SpeechChannels:
            return line + "の音声テイク " + reading.what + " には SCC のチャンネルとノイズ用の PSG のチャンネルが必要です";
        // Here what is a channel letter, so ChannelName can add the chip and the number within it.
        case ProjectFault::ChannelTaken: return line + "でチャンネル " + ChannelName(reading.what) + " に二つ目のテイクが置かれています";
        case ProjectFault::UserInstrument:
            return line + "の FM テイク " + reading.what +
                   " には YM2413 のただ一つのユーザー音色が必要ですが、上の FM テイクが別の音色で使っています";
        case ProjectFault::SharedWaveform:
            return line + "のテイク " + reading.what + " は、波形メモリを共有する SCC のチャンネル 4 と 5 を音声テイクと分け合っています";
    }
    // A fault value without a case still reads as a refusal; an empty string would look like
    // success.
    return "Voxtrope のプロジェクトではありません";
}

std::string ErrorText(const studio::SongFailure& failure, const studio::Song& song, Language language) {
    using Kind = studio::SongFailure::Kind;
    // Leaves before the take and path are joined, since otherwise "no failure" would come out as a
    // sentence naming a take.
    if (failure.kind == Kind::None) return "";
    std::string why;
    // The kind decides which nested error is read, and only that one. The language goes no further
    // than the MML text.
    switch (failure.kind) {
        case Kind::None: break;
        case Kind::Source: why = std::string(ErrorText(failure.file)); break;
        case Kind::Analysis: why = ErrorText(failure.analysis); break;
        case Kind::Speech: why = ErrorText(failure.speech); break;
        case Kind::Conversion: why = ConversionMessage(failure.conversion); break;
        case Kind::NotMml: why = ErrorText(failure.mml, language); break;
        case Kind::NoteRange: why = "移調すると音が O0C-O8B の外に出ます"; break;
        case Kind::SpeechTempo: why = "音声テイクは曲のテンポが 75 の倍数 (75、150、225、300) の時だけ入ります"; break;
        case Kind::NoMemory: why = messages::kNoMemory; break;
    }
    // failure.take counts from 0 and may lie past the end of song.takes; the test keeps it from
    // being used as an index then. An unnamed or absent take is shown by its number from 1, so
    // take 2 without a name becomes "テイク 3".
    const std::string name = failure.take < song.takes.size() ? song.takes[failure.take].name : std::string();
    return "テイク " + (name.empty() ? std::to_string(failure.take + 1) : name) + " (" + failure.path + "): " + why;
}

}  // namespace voxtrope::texts
