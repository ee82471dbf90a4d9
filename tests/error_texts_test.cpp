// The words for every error value: each value has its own text, and the texts are those the
// programs have always shown (a changed or lost text is a changed interface for scripts and users).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "error_texts.h"

namespace voxtrope::texts {
namespace {

using analyser::AnalysisError;
using analyser::AnalysisProblem;
using playback::MmlError;
using playback::MmlFault;
using playback::PlaybackError;
using playback::PlaybackProblem;

// Every value of an enum from its first error to its last has a text of its own.
template <typename Enum, typename Text>
void ExpectEveryValueHasItsOwnText(Enum last, Text text) {
    std::set<std::string> seen;
    for (int value = 1; value <= static_cast<int>(last); ++value) {
        const std::string words = text(static_cast<Enum>(value));
        EXPECT_FALSE(words.empty()) << "value " << value;
        EXPECT_TRUE(seen.insert(words).second) << "value " << value << " shares its text: " << words;
    }
}

TEST(ErrorTexts, EveryValueHasItsOwnText) {
    ExpectEveryValueHasItsOwnText(kLastFileError, [](FileError e) { return std::string(ErrorText(e)); });
    // File stands for the file's own texts; the rest are the analyser's.
    ExpectEveryValueHasItsOwnText(analyser::kLastAnalysisProblem, [](AnalysisProblem p) {
        return p == AnalysisProblem::File ? std::string("file") : ErrorText(AnalysisError(p));
    });
    ExpectEveryValueHasItsOwnText(playback::kLastPlaybackProblem, [](PlaybackProblem p) {
        return p == PlaybackProblem::File ? std::string("file") : ErrorText(PlaybackError(p));
    });
    ExpectEveryValueHasItsOwnText(speech::kLastSpeechFileFault, [](speech::SpeechFileFault f) { return ErrorText(f); });
    // The speech conversion's: the frame file's and the save's are the file's own texts, the
    // speech file's the file's text after its name, a refused one its fault's.
    ExpectEveryValueHasItsOwnText(kLastSpeechProblem, [](SpeechProblem p) {
        SpeechError e;
        e.problem = p;
        e.file = FileError::NotFound;
        e.fault = speech::SpeechFileFault::OtherVersion;
        return p == SpeechProblem::FrameFile ? std::string("frame file") : p == SpeechProblem::Save ? std::string("save") : ErrorText(e);
    });
    // A project's faults, and why a song's take could not be made (each after the take's name).
    ExpectEveryValueHasItsOwnText(studio::kLastProjectFault, [](studio::ProjectFault f) {
        return ErrorText(studio::ProjectReading{f, 3, "tempo"});
    });
    studio::Song song;
    song.takes.resize(1);
    ExpectEveryValueHasItsOwnText(studio::SongFailure::Kind::NoMemory, [&song](studio::SongFailure::Kind k) {
        studio::SongFailure failure;
        failure.kind = k;
        failure.file = FileError::NotFound;
        failure.analysis = AnalysisError(AnalysisProblem::NotAudio);
        failure.speech.problem = SpeechProblem::OtherFrames;
        failure.conversion = ConversionProblem::NoData;
        failure.mml.fault = MmlFault::UnknownCommand;
        failure.mml.line = 1;
        return ErrorText(failure, song);
    });
    for (const Language language : {Language::English, Language::Japanese}) {
        ExpectEveryValueHasItsOwnText(playback::kLastMmlFault, [language](MmlFault f) {
            MmlError e;
            e.fault = f;
            e.line = 1;
            return ErrorText(e, language);
        });
    }
}

// The MML reader's detail is in words of the language asked for: in Japanese no English word is
// left (the studio's Japanese window once showed "line 3, column 7: unknown command ' '").
TEST(ErrorTexts, TheMmlDetailIsInBothLanguages) {
    for (int value = 1; value <= static_cast<int>(playback::kLastMmlFault); ++value) {
        MmlError e;
        e.fault = static_cast<MmlFault>(value);
        e.line = 3;
        e.column = value % 2 == 0 ? 7 : 0;
        e.letter = '4';
        e.chip = SoundSource::Scc;
        e.character[0] = 'Q';
        e.characterBytes = 1;
        const std::string english = ErrorText(e), japanese = ErrorText(e, Language::Japanese);
        EXPECT_EQ(english, ErrorText(e, Language::English)) << value;
        EXPECT_TRUE(english.starts_with("line 3")) << english;
        EXPECT_TRUE(japanese.starts_with("3行目")) << japanese;
        // No lower-case Latin letter, and so no English word, outside what the text quotes ('@Wn=').
        bool quoted = false;
        for (const char c : japanese) {
            quoted = quoted != (c == '\'');
            EXPECT_FALSE(!quoted && c >= 'a' && c <= 'z') << value << ": " << japanese;
        }
    }
}

TEST(ErrorTexts, NoErrorHasNoText) {
    EXPECT_EQ(ErrorText(FileError::None), "");
    EXPECT_EQ(ErrorText(AnalysisError{}), "");
    EXPECT_EQ(ErrorText(PlaybackError{}), "");
    EXPECT_EQ(ErrorText(MmlError{}), "");
    EXPECT_EQ(ErrorText(speech::SpeechFileFault::None), "");
    EXPECT_EQ(ErrorText(SpeechError{}), "");
    EXPECT_EQ(ErrorText(studio::ProjectReading{}), "");
    EXPECT_EQ(ErrorText(studio::SongFailure{}, studio::Song{}), "");
    // A file's None is no error either, wherever it is handed up.
    EXPECT_FALSE(AnalysisError(FileError::None));
    EXPECT_FALSE(PlaybackError(FileError::None));
}

TEST(ErrorTexts, TheTextsShownToTheUser) {
    struct Case {
        std::string shown, expected;
    } cases[] = {
        // The file layer: the converter's own texts.
        {std::string(ErrorText(FileError::NotFound)), "ファイルが見つかりません"},
        {std::string(ErrorText(FileError::CannotOpen)), "ファイルをオープンできません"},
        {std::string(ErrorText(FileError::TooLarge)), "データが大き過ぎます"},
        {std::string(ErrorText(FileError::NoMemory)), "メモリを確保できませんでした"},
        {std::string(ErrorText(FileError::ReadError)), "読込エラー"},
        {std::string(ErrorText(FileError::CannotCreate)), "ファイルを作成できませんでした"},
        {std::string(ErrorText(FileError::CannotWrite)), "ファイルを書き込めませんでした"},
        {std::string(ErrorText(FileError::OutputIsInput)), "出力ファイル名が入力と同じになります"},
        // The analyser; a file's failure reads as the file's text.
        {ErrorText(AnalysisError(FileError::NotFound)), "ファイルが見つかりません"},
        {ErrorText(AnalysisError(AnalysisProblem::NotAudio)), "音声ファイルとして読めません"},
        {ErrorText(AnalysisError(AnalysisProblem::EmptyRecording)), "録音が空です"},
        {ErrorText(AnalysisError(AnalysisProblem::BadSamples)), "録音に数値でないサンプル (NaN または無限大) があります"},
        {ErrorText(AnalysisError(AnalysisProblem::RateOutOfRange)), "サンプリング周波数は8000-192000 Hzまでに限ります"},
        {ErrorText(AnalysisError(AnalysisProblem::SectionOutside)), "区間 (--from/--to) が録音の外にあるか、逆順です"},
        {ErrorText(AnalysisError(AnalysisProblem::SectionTooLong)),
         "区間が18000フレーム (5分) を超えます。--from/--to で5分以内に区切って下さい"},
        {ErrorText(AnalysisError(AnalysisProblem::NoMemory)), "メモリを確保できませんでした"},
        {ErrorText(AnalysisError(AnalysisProblem::Cancelled)), "中止しました"},
        {OutputOfEarlierText("take.bin", "take.wav"), "出力ファイル take.bin は先の入力 take.wav の出力と同じになります"},
        {SpeechFileIsFrameFileText("take.speech", "take.bin"), "音声ファイル take.speech はフレームファイル take.bin と同じファイルになります"},
        // The player.
        {ErrorText(PlaybackError(FileError::OutputIsInput)), "出力ファイル名が入力と同じになります"},
        {ErrorText(PlaybackError(PlaybackProblem::ScoreTooLong)), "曲が長過ぎます (1時間まで)"},
        {ErrorText(PlaybackError(PlaybackProblem::NoMemory)), "メモリを確保できませんでした"},
        {ErrorText(PlaybackError(PlaybackProblem::PictureTooLarge)), "画像が大き過ぎます"},
        {ErrorText(PlaybackError(PlaybackProblem::PictureNotMade)), "画像を作れませんでした"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected);
}

TEST(ErrorTexts, ValuesThatCarryDetailsNameThem) {
    PlaybackError vgm(PlaybackProblem::VgmOneChannelPerChip);
    vgm.letters[0] = '9';
    vgm.letters[1] = 'a';
    vgm.chip = SoundSource::Fm;
    EXPECT_EQ(ErrorText(vgm), "VGMファイルには音源ごとに1チャンネルしか入りません (9 と a はどちらもFM音源です)");
    vgm.letters[0] = '4';
    vgm.letters[1] = '5';
    vgm.chip = SoundSource::Scc;
    EXPECT_EQ(ErrorText(vgm), "VGMファイルには音源ごとに1チャンネルしか入りません (4 と 5 はどちらもSCCです)");
    PlaybackError timbres(PlaybackProblem::VgmUserInstrument);
    timbres.letters[0] = '9';
    timbres.letters[1] = 'b';
    EXPECT_EQ(ErrorText(timbres), "VGMファイルの YM2413 のユーザー音色は1つです (9 と b は別の音色です)");

    PlaybackError notMml(PlaybackProblem::NotMml);
    notMml.mml.fault = MmlFault::NumberOutside;
    notMml.mml.line = 3;
    notMml.mml.column = 14;
    notMml.mml.value = 16;
    notMml.mml.low = 0;
    notMml.mml.high = 15;
    EXPECT_EQ(ErrorText(notMml), "MMLとして読めません: line 3, column 14: the number 16 is outside 0-15");
    // A fault of a whole line has no column.
    MmlError mismatch;
    mismatch.fault = MmlFault::TotalMismatch;
    mismatch.line = 7;
    mismatch.letter = '1';
    mismatch.value = 190;
    mismatch.high = 192;
    EXPECT_EQ(ErrorText(mismatch), "line 7: channel 1 adds up to 190 ticks, not its total 192");

    // The same in Japanese, as the studio's Japanese window and voxtrope-render under LANG=ja_JP show them.
    EXPECT_EQ(ErrorText(notMml, Language::Japanese), "MMLとして読めません: 3行目、14桁目: 数値 16 が 0-15 の外にあります");
    EXPECT_EQ(ErrorText(mismatch, Language::Japanese), "7行目: チャンネル 1 の長さの和は 190 ティックで、合計 192 と合いません");
    MmlError blank;
    blank.fault = MmlFault::UnknownCommand;
    blank.line = 3;
    blank.column = 7;
    blank.character[0] = '+';
    blank.characterBytes = 1;
    EXPECT_EQ(ErrorText(blank), "line 3, column 7: unknown command '+'");
    EXPECT_EQ(ErrorText(blank, Language::Japanese), "3行目、7桁目: 知らないコマンド '+' です");
}

}  // namespace
}  // namespace voxtrope::texts
