#include "error_texts.h"

#include "messages.h"
#include "mml_dialect.h"

namespace voxtrope::texts {
namespace {

using analyser::AnalysisProblem;
using playback::MmlFault;
using playback::PlaybackProblem;

std::string ProblemText(AnalysisProblem problem) {
    switch (problem) {
        case AnalysisProblem::None: return "";
        case AnalysisProblem::File: break;  // the file's own text
        case AnalysisProblem::NotAudio: return "音声ファイルとして読めません";
        case AnalysisProblem::EmptyRecording: return "録音が空です";
        case AnalysisProblem::BadSamples: return "録音に数値でないサンプル (NaN または無限大) があります";
        case AnalysisProblem::RateOutOfRange: return "サンプリング周波数は8000-192000 Hzまでに限ります";
        case AnalysisProblem::SectionOutside: return "区間 (--from/--to) が録音の外にあるか、逆順です";
        case AnalysisProblem::SectionTooLong:
            return "区間が18000フレーム (5分) を超えます。--from/--to で5分以内に区切って下さい";
        case AnalysisProblem::NoMemory: return messages::kNoMemory;
        case AnalysisProblem::Cancelled: return "中止しました";
    }
    return "";
}

// What the reader found, without its place.
std::string FaultText(const playback::MmlError& e) {
    switch (e.fault) {
        case MmlFault::None: return "";
        case MmlFault::NumberExpected: return "a number is expected";
        case MmlFault::NumberTooLong: return "the number is too long";
        case MmlFault::NumberOutside:
            return "the number " + std::to_string(e.value) + " is outside " + std::to_string(e.low) + "-" +
                   std::to_string(e.high);
        case MmlFault::ChannelLetterExpected: return "a channel letter is expected";
        case MmlFault::HeaderExpected:
            return "the header of this channel's chip is expected: '" + std::string(mml::HeaderString(e.chip)) + "'";
        case MmlFault::PercentExpected: return "'%' is expected";
        case MmlFault::LineShouldEnd: return "the line should end here";
        case MmlFault::SpaceExpected: return "a space is expected after the channel letter";
        case MmlFault::RegisterExpected: return "register 0, 2 or 3 is expected";
        case MmlFault::CommaExpected: return "',' is expected";
        case MmlFault::OctaveOneDigit: return "the octave is one digit";
        case MmlFault::RestLengthExpected: return "a rest has its length: '%' is expected";
        case MmlFault::DetuneOnRest: return "a detune applies to a note, not a rest";
        case MmlFault::UnknownNote: return "unknown note";
        case MmlFault::NoteBeforeOctave: return "a note before any octave";
        case MmlFault::NoteBeforeVolume: return "a note before any volume";
        case MmlFault::UnknownCommand: {
            // A whole character as it stands; a control character or a stray byte as \xNN.
            std::string quoted(e.character, e.characterBytes);
            if (e.characterBytes == 0) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                const auto byte = static_cast<unsigned char>(e.character[0]);
                quoted = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            }
            return "unknown command '" + quoted + "'";
        }
        case MmlFault::DetuneWithoutNote: return "a detune without its note";
        case MmlFault::BodyLineExpected: return "a body line of a declared channel is expected";
        case MmlFault::TempoChange:
            return "the tempo " + std::to_string(e.value) + " differs from the text's " + std::to_string(e.high) +
                   "; a text has one tempo";
        case MmlFault::TieWithoutNote: return "a tie follows a note";
        case MmlFault::TieOnRest: return "a tie joins two notes, not a rest";
        case MmlFault::WaveBytesExpected: return "a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)";
        case MmlFault::WaveOutOfOrder:
            return "wave " + std::to_string(e.value) + " is defined where wave " + std::to_string(e.high) +
                   " is next; waves are numbered 0, 1, 2 in order";
        case MmlFault::UndefinedWave:
            return "wave " + std::to_string(e.value) + " is not defined (" + std::to_string(e.high) + " waves are)";
        case MmlFault::OtherChipCommand:
            return std::string("this command belongs to a channel of the ") + std::string(mml::SourceName(e.chip));
        case MmlFault::NoLineEnd: return "the text ends without a line end";
        case MmlFault::StrayControl: return "a stray control character";
        case MmlFault::EmptyText: return "the text is empty";
        case MmlFault::SecondHeader: return std::string("a second header for channel ") + e.letter;
        case MmlFault::HeaderLineExpected: return "a header line is expected";
        case MmlFault::EmptyLineExpected: return "an empty line is expected after the headers";
        case MmlFault::MoreTotals: return "more totals than channels";
        case MmlFault::TotalMismatch:
            return std::string("channel ") + e.letter + " adds up to " + std::to_string(e.value) +
                   " ticks, not its total " + std::to_string(e.high);
        case MmlFault::OnlyTotals: return "only totals may follow a total";
        case MmlFault::TotalsExpected: return "the total of every channel is expected at the end";
        case MmlFault::TieAtEnd: return std::string("channel ") + e.letter + " ends on a tie";
        case MmlFault::ChannelTooLong:
            return std::string("channel ") + e.letter + " lasts longer than " + std::to_string(e.high) + " ticks";
    }
    return "";
}

std::string ProblemText(const playback::PlaybackError& error) {
    switch (error.problem) {
        case PlaybackProblem::None: return "";
        case PlaybackProblem::File: break;  // the file's own text
        case PlaybackProblem::NotMml: return "MMLとして読めません: " + ErrorText(error.mml);
        case PlaybackProblem::ScoreTooLong: return "曲が長過ぎます (1時間まで)";
        case PlaybackProblem::NoMemory: return messages::kNoMemory;
        case PlaybackProblem::VgmOneChannelPerChip: {
            const std::string name(error.chip == SoundSource::Fm ? "FM音源" : mml::SourceName(error.chip));
            return std::string("VGMファイルには音源ごとに1チャンネルしか入りません (") + error.letters[0] + " と " +
                   error.letters[1] + " はどちらも" + name + "です)";
        }
        case PlaybackProblem::PictureTooLarge: return "画像が大き過ぎます";
        case PlaybackProblem::PictureNotMade: return "画像を作れませんでした";
    }
    return "";
}

}  // namespace

std::string ErrorText(const analyser::AnalysisError& error) {
    if (error.problem == AnalysisProblem::File) return std::string(ErrorText(error.file));
    return ProblemText(error.problem);
}

std::string ErrorText(const playback::PlaybackError& error) {
    if (error.problem == PlaybackProblem::File) return std::string(ErrorText(error.file));
    return ProblemText(error);
}

std::string ErrorText(speech::SpeechFileFault fault) {
    using speech::SpeechFileFault;
    switch (fault) {
        case SpeechFileFault::None: return "";
        case SpeechFileFault::NotSpeechFile: return "音声ファイル (.speech) ではありません";
        case SpeechFileFault::OtherVersion: return "この版では読めない音声ファイル (.speech) です";
        case SpeechFileFault::OtherLayout: return "音声ファイル (.speech) のヘッダーが正しくありません";
        case SpeechFileFault::FrameCount: return "音声ファイル (.speech) のフレーム数は1-18000までに限ります";
        case SpeechFileFault::LengthMismatch: return "音声ファイル (.speech) の長さがヘッダーと合いません";
        case SpeechFileFault::PitchOutside: return "音声ファイル (.speech) に4000 Hzを超える基本周波数があります";
    }
    return "";
}

std::string ErrorText(const SpeechError& error) {
    switch (error.problem) {
        case SpeechProblem::None: return "";
        case SpeechProblem::FrameFile:
        case SpeechProblem::Save: return std::string(ErrorText(error.file));
        case SpeechProblem::SpeechFile: return "音声ファイル (.speech): " + std::string(ErrorText(error.file));
        case SpeechProblem::NotSpeechFile: return ErrorText(error.fault);
        case SpeechProblem::OtherFrames: return "音声ファイル (.speech) とフレームファイルのフレーム数が違います";
        case SpeechProblem::NoMemory: return messages::kNoMemory;
    }
    return "";
}

std::string ErrorText(const playback::MmlError& error) {
    if (!error) return "";
    std::string place = "line " + std::to_string(error.line);
    if (error.column > 0) place += ", column " + std::to_string(error.column);
    return place + ": " + FaultText(error);
}

std::string OutputOfEarlierText(const std::string& frameFile, const std::string& earlierRecording) {
    return "出力ファイル " + frameFile + " は先の入力 " + earlierRecording + " の出力と同じになります";
}

}  // namespace voxtrope::texts
