// The conversion in memory against the file conversion over it: the same text byte for byte, the
// same outcome and the same remembered frame unit over a table of settings and frame counts, in
// both modes; and every outcome's message, exactly as the command line and the dialog print it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion.h"
#include "note_conversion.h"
#include "test_support.h"

namespace voxtrope {
namespace {

// A track that uses every part of a record: voiced runs at many pitches and loudnesses (the
// extremes of the frequency word among them), every timbre word, and unvoiced stretches.
std::vector<FrameRecord> Track(int32_t frames) {
    std::vector<FrameRecord> records;
    records.reserve(static_cast<size_t>(frames));
    uint32_t seed = 2024;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    uint16_t frequency = 220;
    uint16_t word = 0x0C5A;
    for (int32_t f = 0; f < frames; ++f) {
        if (f % 37 == 0) frequency = static_cast<uint16_t>(next() >> 20);       // 0-4095: rests among them
        if (f % 53 == 0) word = static_cast<uint16_t>(next() >> 16);            // any 16 bits
        if (f % 997 == 1) frequency = f % 2 == 0 ? uint16_t{1} : uint16_t{65535};  // 2 Hz, 131070 Hz
        const auto amplitude = static_cast<uint16_t>(f % 11 == 0 ? 0 : next() >> 16);
        const auto vibrato = static_cast<uint16_t>(frequency == 0 ? 0 : frequency + (f % 7) - 3);
        records.push_back({word, vibrato, amplitude});
    }
    return records;
}

struct SettingsRow {
    const char* what;
    SoundSource source;
    bool detune;
    const char* tempo;
    int32_t volume;
    int32_t correction;
    FrameUnit unit;        // the run's; 0 takes the remembered one
    FrameUnit remembered;  // the remembered unit before the run
};

const SettingsRow kSettingsRows[] = {
    {"FM", SoundSource::Fm, false, "120", 100, 0, 60, 0},
    {"FM detuned", SoundSource::Fm, true, "120", 100, 0, 60, 0},
    {"PSG", SoundSource::Psg, false, "120", 100, 0, 60, 0},
    {"PSG detuned", SoundSource::Psg, true, "150", 100, 0, 60, 0},
    {"SCC", SoundSource::Scc, false, "120", 100, 0, 60, 0},
    {"SCC detuned", SoundSource::Scc, true, "97", 100, 0, 60, 0},
    {"quietest", SoundSource::Fm, false, "120", 20, 0, 60, 0},
    {"loudest", SoundSource::Psg, false, "120", 200, 0, 60, 0},
    {"slowest, corrected", SoundSource::Scc, false, "75", 100, 191, 60, 0},
    {"fastest, corrected", SoundSource::Fm, true, "320", 150, 96, 60, 0},
    {"measured tempo, slower", SoundSource::Fm, false, "120/124999", 100, 0, 60, 0},
    {"measured tempo, faster", SoundSource::Psg, true, "120/115001", 100, 10, 60, 0},
    {"no unit given, 1/60 remembered", SoundSource::Fm, false, "120", 100, 0, 0, 60},
    {"no unit given, none remembered", SoundSource::Fm, false, "120", 100, 0, 0, 0},
    {"no unit given, 1/30 remembered", SoundSource::Fm, false, "120", 100, 0, 0, 30},
    {"1/30 given", SoundSource::Scc, false, "120", 100, 0, 30, 60},
    {"1/15 given", SoundSource::Psg, false, "120", 100, 0, 15, 0},
};

// Frame counts at the edges: none, one, a line's five and either side, and the most a run takes
// and one more.
const int32_t kFrameCounts[] = {0, 1, 4, 5, 6, 1234, kMaxFrames, kMaxFrames + 1};

ConversionSettings SettingsOf(const SettingsRow& row, const std::string& path) {
    SettingsFields fields;
    fields.path = path;
    fields.tempo = row.tempo;
    fields.volume = std::to_string(row.volume);
    fields.correction = std::to_string(row.correction);
    fields.detuneOff = !row.detune;
    fields.soundSource = row.source;
    fields.frameUnit = row.unit;
    return SettingsFromFields(fields);
}

TEST(ConversionInMemory, SameBytesOutcomeAndRememberedUnitAsTheFileConversion) {
    const test::TempFolder folder;
    const std::string path = folder.file("track.bin");
    const std::string output = folder.file("track.txt");
    auto workspace = test::NewWorkspace();
    for (const int32_t frames : kFrameCounts) {
        const std::vector<FrameRecord> records = Track(frames);
        // A last partial record in the file is ignored as if it were not there.
        std::vector<uint8_t> bytes = EncodeFrames(records);
        if (frames % 2 == 1) bytes.insert(bytes.end(), 7, 0xA5);
        test::WriteBytes(path, bytes);
        for (const SettingsRow& row : kSettingsRows) {
            for (const bool notes : {false, true}) {
                const std::string where = std::string(row.what) + (notes ? ", note mode, " : ", ") +
                                          std::to_string(frames) + " frames";
                const ConversionSettings settings = SettingsOf(row, path);
                RememberedSettings fileRemembered;
                fileRemembered.frameUnit = row.remembered;
                ASSERT_EQ(ValidateSettings(settings, fileRemembered), "") << where;
                RememberedSettings memoryRemembered = fileRemembered;

                std::filesystem::remove(output);
                const std::string message = notes ? RunNoteConversion(settings, fileRemembered)
                                                  : RunConversion(settings, fileRemembered, *workspace);
                EXPECT_EQ(workspace->pool.count, 0) << where;

                std::string text = "left over";
                std::vector<SungNote> sung(1);
                const ConversionError error =
                    notes ? ConvertNotesToText(records, settings, memoryRemembered, sung, text)
                          : ConvertFramesToText(records, settings, memoryRemembered, *workspace, text);
                EXPECT_EQ(workspace->pool.count, 0) << where;

                EXPECT_EQ(ConversionMessage(error), message) << where;
                EXPECT_EQ(memoryRemembered.frameUnit, fileRemembered.frameUnit) << where;
                if (message.empty()) {
                    EXPECT_TRUE(text == test::ReadText(output)) << where;  // not printed: 18000 frames of text
                } else {
                    EXPECT_EQ(text, "") << where;
                    if (notes) {
                        EXPECT_TRUE(sung.empty()) << where;
                    }
                    EXPECT_FALSE(std::filesystem::exists(output)) << where;
                }
            }
        }
    }
}

// The file conversion's value and its message agree for the outcomes only a file has.
TEST(ConversionInMemory, TheFileConversionsOwnOutcomesAsValues) {
    const test::TempFolder folder;
    auto workspace = test::NewWorkspace();
    test::WriteBytes(folder.file("long.bin"), std::vector<uint8_t>(kLongestFrameFile + 1, 0));
    test::WriteBytes(folder.file("track.bin"), EncodeFrames(Track(10)));
    std::filesystem::create_directory(folder.path() / "track.txt");
    const struct {
        std::string path;
        ConversionError error;
    } cases[] = {
        {folder.file("missing.bin"), ConversionError(FileError::NotFound)},
        {folder.file("nowhere/track.bin"), ConversionError(FileError::CannotOpen)},
        {folder.file("long.bin"), ConversionProblem::TooMuchData},
        {folder.file("track.bin"), ConversionError(FileError::CannotCreate)},  // a folder holds the text's name
    };
    for (const auto& c : cases) {
        ConversionSettings settings;
        settings.inputPath = c.path;
        settings.tempo = 120;
        settings.measuredTempo = 120000;
        settings.volumePercent = 100;
        settings.frameUnit = kFileFrameUnit;
        RememberedSettings remembered;
        ASSERT_FALSE(CheckSettings(settings, remembered)) << c.path;
        EXPECT_EQ(ConvertFile(settings, remembered, *workspace), c.error) << c.path;
        EXPECT_EQ(workspace->pool.count, 0) << c.path;
    }
}

// Every value's message, byte for byte as the command line prints it after "FILE: " and the
// dialog shows it.
TEST(ConversionMessage, EachValueHasItsMessage) {
    const struct {
        ConversionError error;
        const char* message;
    } cases[] = {
        {ConversionProblem::None, ""},
        {ConversionProblem::TempoRange, "テンポを75-320までに指定して下さい"},
        {ConversionProblem::MeasuredTempo, "テンポ補整値を正しく指定して下さい"},
        {ConversionProblem::VolumeRange, "音量(%)を20-200までに指定して下さい"},
        {ConversionProblem::CorrectionRange, "補整値を0-191までに指定して下さい（全音符で192の計算です）"},
        {ConversionProblem::NotBinFile, "BINファイルを指定して下さい"},
        {ConversionError(FileError::NotFound), "ファイルが見つかりません"},
        {ConversionError(FileError::CannotOpen), "ファイルをオープンできません"},
        {ConversionError(FileError::ReadError), "読込エラー"},
        {ConversionError(FileError::CannotCreate), "ファイルを作成できませんでした"},
        {ConversionError(FileError::CannotWrite), "ファイルを書き込めませんでした"},
        {ConversionError(FileError::OutputIsInput), "出力ファイル名が入力と同じになります"},
        {ConversionProblem::NoMemory, "メモリを確保できませんでした"},
        {ConversionProblem::NoData, "データがありません"},
        {ConversionProblem::TooMuchData, "データが大き過ぎます"},
        {ConversionProblem::WrongUnit, "発音単位が違います （1/60秒）"},
    };
    std::vector<bool> seen(static_cast<size_t>(kLastConversionProblem) + 1);
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionMessage(c.error), c.message) << static_cast<int>(c.error.problem);
        seen[static_cast<size_t>(c.error.problem)] = true;
    }
    for (size_t problem = 0; problem < seen.size(); ++problem) EXPECT_TRUE(seen[problem]) << "no row for " << problem;
}

}  // namespace
}  // namespace voxtrope
