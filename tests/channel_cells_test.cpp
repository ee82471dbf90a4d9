// Notes, levels and pitch words per source, normalisation and unpacking, and the tables.
#include <gtest/gtest.h>

#include <cmath>

#include "channel_cells.h"
#include "frame_file.h"
#include "test_support.h"

namespace voxtrope {
namespace {

// Checks how frames become cells of note, level and pitch word. The first tests call the
// arithmetic directly: AnalyseCell over a table of rows, then LevelSteps and RawLevel against
// floating-point formulas over whole ranges. The fixture's tests take the longer path, in which
// records are padded, the loudest amplitude is found, and AnalyseFrames rewrites the records in
// place while filling the tables. The maximum has to come first, since the analysis scales by it
// and overwrites the amplitudes it was found in. Runs within one test share a workspace, so a
// second run can show what the first left behind.
constexpr SoundSource kPsg = SoundSource::Psg;
constexpr SoundSource kScc = SoundSource::Scc;
constexpr SoundSource kFm = SoundSource::Fm;

// Inputs first, then the three expected values. Rows fill the fields by position, so note, level
// and pitchWord could trade places without a compile error. The volume is a percentage.
struct CellCase {
    uint16_t frequencyWord;
    int32_t amplitude;  // normalised
    int32_t volume;
    SoundSource source;
    bool detune;
    int note, level, pitchWord;
};

const char* Name(SoundSource source) { return source == kPsg ? "PSG" : source == kScc ? "SCC" : "FM"; }

TEST(AnalyseCell, NotesLevelsAndPitchWords) {
    // Levels start from raw = volume × amplitude / 100. FM expects the whole part of 2 ·
    // log2(raw), with 0 below 16 steps and 31 as the ceiling; PSG expects the same steps less 16,
    // from 0 to 15. Amplitude 363 gives 17 steps, so FM 17 and PSG 1. The SCC rows follow raw /
    // 4096 instead: volume 20 turns 65535 into 13107, which is SCC 3 but PSG 11. For PSG and SCC
    // the pitch word falls as the pitch rises, and detune holds the note at 57 without changing
    // the pitch word.
    const CellCase cases[] = {
        // 440 Hz, the loudest frame: detune changes nothing.
        {220, 65535, 100, kFm, false, 57, 31, 0},
        {220, 65535, 100, kPsg, false, 57, 15, 0},
        {220, 65535, 100, kScc, false, 57, 15, -7},
        {220, 65535, 100, kFm, true, 57, 31, 0},
        {220, 65535, 100, kPsg, true, 57, 15, 0},
        {220, 65535, 100, kScc, true, 57, 15, -7},
        // 442 Hz.
        {221, 65535, 100, kFm, true, 57, 31, 20},
        {221, 65535, 100, kPsg, true, 57, 15, -8},
        {221, 65535, 100, kScc, true, 57, 15, -16},
        // 880 Hz: an octave up, or note 57 with the period offset for PSG and SCC with detune.
        {440, 65535, 100, kFm, false, 69, 31, 0},
        {440, 65535, 100, kPsg, false, 69, 15, -1016},
        {440, 65535, 100, kPsg, true, 57, 15, -1016},
        {440, 65535, 100, kScc, true, 57, 15, -1024},
        // 220 Hz.
        {110, 65535, 100, kFm, false, 45, 31, 0},
        {110, 65535, 100, kPsg, true, 57, 15, 2034},
        {110, 65535, 100, kScc, true, 57, 15, 2026},
        {110, 65535, 100, kScc, false, 45, 15, 2026},
        // Below 32.7 Hz a frame is silent at any amplitude; 34 Hz sounds.
        {16, 65535, 200, kFm, false, 12, 0, 159},
        {16, 65535, 200, kPsg, false, 12, 0, 25931},
        {17, 65535, 100, kFm, false, 13, 31, 172},
        {17, 65535, 100, kPsg, false, 13, 15, 24286},
        // No pitch.
        {0, 65535, 100, kFm, false, 0, 0, 0},
        {0, 65535, 100, kFm, true, 0, 0, 0},
        {0, 65535, 100, kPsg, true, 57, 0, 0},
        {0, 65535, 100, kScc, true, 57, 0, 0},
        {0, 65535, 100, kPsg, false, 0, 0, 0},
        // The highest frequency word: note 156 is stored as is (the writer clamps it).
        {65535, 65535, 100, kFm, false, 156, 31, 159},
        {65535, 65535, 100, kFm, true, 155, 31, 159},
        // Levels at 440 Hz by normalised amplitude.
        {220, 255, 100, kPsg, false, 57, 0, 0},
        {220, 255, 100, kFm, false, 57, 0, 0},
        {220, 256, 100, kPsg, false, 57, 0, 0},
        {220, 256, 100, kFm, false, 57, 16, 0},
        {220, 362, 100, kPsg, false, 57, 0, 0},
        {220, 362, 100, kFm, false, 57, 16, 0},
        {220, 363, 100, kPsg, false, 57, 1, 0},
        {220, 363, 100, kFm, false, 57, 17, 0},
        {220, 4095, 100, kPsg, false, 57, 7, 0},
        {220, 4095, 100, kScc, false, 57, 0, -7},
        {220, 4096, 100, kPsg, false, 57, 8, 0},
        {220, 4096, 100, kScc, false, 57, 1, -7},
        {220, 0, 100, kFm, false, 57, 0, 0},
        // Volume 200 clamps the loudest frame; volume 20 scales it down.
        {220, 65535, 200, kPsg, false, 57, 15, 0},
        {220, 65535, 200, kFm, false, 57, 31, 0},
        {220, 255, 200, kPsg, false, 57, 1, 0},
        {220, 255, 200, kFm, false, 57, 17, 0},
        {220, 65535, 20, kPsg, false, 57, 11, 0},
        {220, 65535, 20, kScc, false, 57, 3, -7},
        {220, 65535, 20, kFm, false, 57, 27, 0},
    };
    for (const CellCase& c : cases) {
        // The frequency word counts steps of 2 Hz and AnalyseCell takes hertz. The highest word is
        // 131070 Hz, about note 155.6, expected as 156 without detune and 155 with it.
        const ChannelCell cell = AnalyseCell(2.0 * c.frequencyWord, c.amplitude, c.volume, c.source, c.detune);
        const std::string where = std::string(Name(c.source)) + " word " + std::to_string(c.frequencyWord) +
                                  " amplitude " + std::to_string(c.amplitude) + " volume " +
                                  std::to_string(c.volume) + (c.detune ? " detune" : "");
        EXPECT_EQ(cell.note, c.note) << where;
        EXPECT_EQ(cell.level, c.level) << where;
        EXPECT_EQ(cell.pitchWord, c.pitchWord) << where;
    }
}

TEST(LevelSteps, MatchesTheFormulaForEveryRawLevel) {
    // Every raw level a conversion can produce (volume 200 % of 65535) and beyond.
    const double ln2 = std::log(2.0);
    // Raw reaches at most 200 × 65535 / 100 = 131070, so the loop runs to about twice that. It
    // starts at 1 because 0 has no finite logarithm.
    for (int32_t raw = 1; raw <= 262200; ++raw) {
        ASSERT_EQ(LevelSteps(raw), static_cast<int32_t>(2 * std::log(static_cast<double>(raw)) / ln2)) << raw;
    }
    // At a power of two the quotient of logarithms should be whole, and a rounding error just
    // below it would truncate to 15. The fixed values do not depend on std::log.
    EXPECT_EQ(LevelSteps(256), 16);
    EXPECT_EQ(LevelSteps(65535), 31);
}

TEST(RawLevel, MatchesTheDoubleQuotientForEveryVolumeAndAmplitude) {
    for (int32_t volume = 20; volume <= 200; ++volume) {
        for (int32_t amplitude = 0; amplitude <= 65535; ++amplitude) {
            const auto expected = static_cast<int32_t>(volume * static_cast<double>(amplitude) / 100);
            // Nearly 12 million pairs are compared (181 × 65536), so googletest is entered only on
            // a mismatch, and FAIL then leaves the test at once.
            if (RawLevel(volume, amplitude) != expected) FAIL() << volume << " % of " << amplitude;
        }
    }
}

class AnalyseFramesTest : public ::testing::Test {
protected:
    // Loads the frames as the loader would (zeros behind), then finds the maximum and analyses.
    void Analyse(const std::vector<test::FrameSpec>& frames, SoundSource source = kFm, bool detune = false) {
        records = test::Records(frames);
        records.resize(records.size() + kLoaderExtraBytes, 0);
        const auto count = static_cast<int32_t>(frames.size());
        maximum = FindAmplitudeMaximum(records.data(), count);
        // Only the slot tables are cleared here. The cells keep what the previous run wrote, so
        // silencing those past the new end is left to AnalyseFrames.
        ClearSlotTable(tables->amplitudes);
        ClearSlotTable(tables->frequencies);
        ConversionSettings settings;
        settings.volumePercent = 100;
        settings.soundSource = source;
        settings.detune = detune;
        AnalyseFrames(records.data(), count, maximum, settings, *tables);
    }

    // Reads bytes 8 to 11 of a 16-byte record, low byte first. The top byte becomes unsigned
    // before the shift, as 0x80 << 24 does not fit a signed int.
    int32_t StoredAmplitude(int frame) const {
        const uint8_t* at = &records[frame * 16 + 8];
        return static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
    }

    // Owns what tables points into. Members are initialised in order of declaration, so workspace
    // must stay above tables.
    std::unique_ptr<Workspace> workspace = test::NewWorkspace();
    AnalysisTables* tables = &workspace->tables;
    std::vector<uint8_t> records;
    int32_t maximum = 0;
};

// Every amplitude up to the loudest one of a file becomes the whole quotient amplitude × 65535 /
// loudest, whichever the loudest is (the analysis multiplies by a reciprocal rather than divide).
TEST_F(AnalyseFramesTest, NormalisesEveryAmplitudeToTheWholeQuotient) {
    for (const uint32_t loudest : {1u, 2u, 3u, 7u, 255u, 641u, 12345u, 40000u, 65534u, 65535u}) {
        for (uint32_t first = 0; first <= loudest; first += 16000) {
            // Frame 0 carries the loudest amplitude in every batch, so the maximum is the same
            // however quiet the up to 16000 frames behind it are.
            std::vector<test::FrameSpec> frames{{0, 220, static_cast<uint16_t>(loudest)}};
            for (uint32_t a = first; a <= loudest && a < first + 16000; ++a) frames.push_back({0, 220, static_cast<uint16_t>(a)});
            Analyse(frames);
            ASSERT_EQ(maximum, static_cast<int32_t>(loudest));
            for (size_t f = 1; f < frames.size(); ++f) {
                const uint32_t amplitude = frames[f].amplitude;
                // The unsigned product just fits: 65535 × 65535 = 4294836225 is below 2^32. Signed
                // arithmetic would overflow from amplitude 32769 on.
                if (StoredAmplitude(static_cast<int>(f)) != static_cast<int32_t>(amplitude * 65535u / loudest)) {
                    FAIL() << amplitude << " of " << loudest;
                }
            }
        }
    }
}

TEST_F(AnalyseFramesTest, NormalisesSoTheLoudestFrameIs65535) {
    Analyse({{0, 220, 1}, {0, 220, 2}, {0, 220, 3}, {0, 220, 0}});
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(StoredAmplitude(0), 21845);
    EXPECT_EQ(StoredAmplitude(1), 43690);
    EXPECT_EQ(StoredAmplitude(2), 65535);
    EXPECT_EQ(StoredAmplitude(3), 0);
    EXPECT_EQ(tables->amplitudes.values[0][1], 43690.0);
    EXPECT_EQ(tables->frequencies.values[0][1], 440.0);
}

TEST_F(AnalyseFramesTest, ProductBeyond32BitsStillScalesTheLoudestTo65535) {
    // With 65535 as the loudest the scale is exactly one, so a reciprocal rounded too low would
    // show as one less, such as 39999.
    Analyse({{0, 220, 65535}, {0, 220, 40000}, {0, 220, 65534}});
    EXPECT_EQ(maximum, 65535);
    EXPECT_EQ(StoredAmplitude(0), 65535);
    EXPECT_EQ(StoredAmplitude(1), 40000);
    EXPECT_EQ(StoredAmplitude(2), 65534);
}

TEST_F(AnalyseFramesTest, SilentFileKeepsMaximumOneAndEveryLevelZero) {
    Analyse({{0, 220, 0}, {0, 440, 0}});
    // The maximum is 1 rather than 0 for a silent file, so there is no division by zero and each
    // amplitude still scales to 0.
    EXPECT_EQ(maximum, 1);
    EXPECT_EQ(tables->cells.cells[0][0].level, 0);
    EXPECT_EQ(tables->cells.cells[1][0].level, 0);
}

TEST_F(AnalyseFramesTest, HighAmplitudeBytesAreIgnored) {
    // Bytes 10-11 should be 0; where they are not, the amplitude is bytes 8-9 alone.
    Analyse({{0, 220, 100}, {0, 220, 50}});
    const ChannelCell wellFormed = tables->cells.cells[1][0];
    std::vector<uint8_t> odd = test::Records({{0, 220, 100}, {0, 220, 50}});
    odd[10] = 0xFF;
    odd[11] = 0xFF;  // frame 0 reads as a negative 32-bit amplitude
    odd[16 + 10] = 0x01;
    odd.resize(odd.size() + kLoaderExtraBytes, 0);
    const int32_t oddMaximum = FindAmplitudeMaximum(odd.data(), 2);
    ClearSlotTable(tables->amplitudes);
    ClearSlotTable(tables->frequencies);
    // Source and detune stay at their defaults, and the level comparison at the end needs the
    // default source to give the same level as FM.
    ConversionSettings settings;
    settings.volumePercent = 100;
    AnalyseFrames(odd.data(), 2, oddMaximum, settings, *tables);
    EXPECT_EQ(oddMaximum, 100);
    EXPECT_EQ(odd[8] | odd[9] << 8, 65535);
    EXPECT_EQ(odd[10], 0);
    EXPECT_EQ(odd[11], 0);
    EXPECT_EQ(odd[16 + 8] | odd[16 + 9] << 8, 32767);
    EXPECT_EQ(odd[16 + 10], 0);
    EXPECT_EQ(tables->cells.cells[1][0].level, wellFormed.level);
}

TEST_F(AnalyseFramesTest, UnpacksTheRegisterWordsInPlace) {
    // All ones and all zeros show both ends of each unpacked byte. Byte 0 carries a constant 32,
    // hence 47 = 32 + 15 for the first record.
    Analyse({{0xFFFF, 220, 1}, {0x0000, 220, 1}});
    EXPECT_EQ(records[0], 47);
    EXPECT_EQ(records[1], 63);
    EXPECT_EQ(records[2], 31);
    EXPECT_EQ(records[16], 32);
    EXPECT_EQ(records[17], 0);
    EXPECT_EQ(records[18], 0);
}

TEST_F(AnalyseFramesTest, UnusedSlotsAndCellsHoldTheirZeroValues) {
    Analyse({{0, 220, 1}}, kPsg, true);
    for (int slot = 1; slot < SlotTable::kSlots; ++slot) {
        EXPECT_EQ(tables->amplitudes.values[slot][0], 0.0);
        EXPECT_EQ(tables->frequencies.values[slot][0], 0.0);
    }
    for (int c = 1; c < CellTable::kCells; ++c) {
        EXPECT_EQ(tables->cells.cells[0][c].note, 57);  // PSG with detune: note 57 even without pitch
        EXPECT_EQ(tables->cells.cells[0][c].level, 0);
        EXPECT_EQ(tables->cells.cells[0][c].pitchWord, 0);
    }
}

TEST_F(AnalyseFramesTest, NothingOfALongerEarlierFileRemains) {
    // The earlier run uses PSG with detune because even its unused cells hold note 57, so any cell
    // left over from it would be non-zero.
    Analyse({{0, 220, 9}, {0, 220, 9}, {0, 220, 9}, {0, 220, 9}, {0, 220, 9}, {0, 220, 9}, {0, 220, 9}}, kPsg, true);
    Analyse({{0, 220, 9}});
    // The writer reads up to four frames past the end: they must be silent, all-zero cells.
    for (int frame = 1; frame < 12; ++frame) {
        for (int c = 0; c < CellTable::kCells; ++c) {
            const ChannelCell cell = tables->cells.cells[frame][c];
            EXPECT_EQ(cell.note | cell.level | cell.pitchWord, 0) << "frame " << frame << " cell " << c;
        }
        EXPECT_EQ(tables->amplitudes.values[0][frame], 0.0) << frame;
        EXPECT_EQ(tables->frequencies.values[0][frame], 0.0) << frame;
    }
}

}  // namespace
}  // namespace voxtrope
