// The MML text: layout, commands left out when unchanged, merged rests and the number writers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mml_writer.h"
#include "test_support.h"

namespace voxtrope {
namespace {

// A frame as the writer sees it once the analysis has run.
struct Frame {
    // Counts semitones with twelve to an octave, so 57 = 4 * 12 + 9 is written O4A; a rest frame
    // is given as note 0 with level 0.
    int note;
    // For FM, 16 is the sounding flag and the rest is the volume: 28 gives V12, while 15 has no
    // flag and rests. PSG and SCC use the level as the volume directly.
    int level;
    int reg0, reg2, reg3;
    // Shows up in the text only when settings.detune is on, so rows about other things can leave
    // it out.
    int pitchWord = 0;
};

// GoogleTest builds a new fixture for each test, so a change to the settings never reaches another
// test. Within one test it stays in force for every later Write.
class MmlWriterTest : public ::testing::Test {
protected:
    MmlWriterTest() {
        settings.tempo = 120;
        // Holds thousandths of the tempo: 120000 equals tempo 120 exactly, so no frame is dropped
        // or doubled unless a test changes it.
        settings.measuredTempo = 120000;
        settings.frameUnit = 60;
        settings.soundSource = SoundSource::Fm;
    }

    // Lays the frames out as the analysis would leave them, then returns the bytes up to the
    // cursor. The cells must be cleared before they are filled, or a longer earlier call could
    // leave its frames behind.
    std::string Write(const std::vector<Frame>& frames) {
        records.assign(frames.size() * 16 + 4096, 0);
        CellTable& cells = workspace->tables.cells;
        ClearCellsFrom(cells, 0);
        cells.writtenFrames = static_cast<int32_t>(frames.size());
        for (size_t f = 0; f < frames.size(); ++f) {
            // Each frame owns 16 bytes, of which the first three carry the values of y0, y2 and
            // y3; the assign above has set the others to zero.
            records[f * 16 + 0] = static_cast<uint8_t>(frames[f].reg0);
            records[f * 16 + 1] = static_cast<uint8_t>(frames[f].reg2);
            records[f * 16 + 2] = static_cast<uint8_t>(frames[f].reg3);
            ChannelCell& cell = cells.cells[f][0];
            cell.note = static_cast<uint8_t>(frames[f].note);
            cell.level = static_cast<uint8_t>(frames[f].level);
            // The 16-bit signed cast is what lets a pitch word of -5 reach the writer as a
            // negative number.
            cell.pitchWord = static_cast<int16_t>(frames[f].pitchWord);
        }
        OutputBuffer& out = workspace->output;
        // The cursor is not reset here: the writer itself has to start the text over, which the
        // test of a later shorter text depends on.
        MmlWriter::write(settings, records.data(), static_cast<int32_t>(frames.size()), cells, out);
        return std::string(out.bytes, out.cursor);
    }

    std::unique_ptr<Workspace> workspace = test::NewWorkspace();
    ConversionSettings settings;
    std::vector<uint8_t> records;
};

TEST_F(MmlWriterTest, ThreeFrameExample) {
    // At tempo 120 a frame lasts 1.6 ticks, so frames start at ticks 0, 1, 3, 4 and 6 and a line
    // of five frames is 8 ticks. The two notes take 1 and 2 ticks and the rest fills the other 5.
    // The 99s belong to a silent frame and must not appear.
    const std::vector<Frame> frames = {{57, 28, 37, 10, 3, 40}, {57, 28, 37, 10, 3, 52}, {0, 0, 99, 99, 99}};
    EXPECT_EQ(Write(frames),
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 y0,37y2,10y3,3V12O4A%1AR%5\r\n"
              "  ;TOTAL R%8\r\n");
    // The frames are the same, but now the pitch word counts as a value too: 52 differs from 40
    // and is written before the second A, which otherwise needs no commands.
    settings.detune = true;
    EXPECT_EQ(Write(frames),
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 y0,37y2,10y3,3V12@\\40O4A%1@\\52AR%5\r\n"
              "  ;TOTAL R%8\r\n");
}

TEST_F(MmlWriterTest, SevenFrameExample) {
    // Frame 5 repeats frame 4 on a new line, so it is a bare D with its length; the final rest is
    // 2 ticks of frame 6 plus 5 ticks of filling.
    EXPECT_EQ(Write({{57, 28, 37, 10, 3},
                     {59, 30, 37, 12, 3},
                     {0, 0, 0, 0, 0},
                     {60, 30, 37, 12, 3},
                     {62, 31, 38, 12, 3},
                     {62, 31, 38, 12, 3},
                     {0, 0, 0, 0, 0}}),
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 y0,37y2,10y3,3V12O4A%1y2,12V14BR%1O5Cy0,38V15D\r\n"
              "9 D%1R%7\r\n"
              "  ;TOTAL R%16\r\n");
}

TEST_F(MmlWriterTest, SilentTrackIsRestsOnly) {
    const std::string text = Write(std::vector<Frame>(12, Frame{57, 15, 40, 1, 1}));  // FM level 15: silent
    EXPECT_EQ(text,
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 R%8\r\n"
              "9 R%8\r\n"
              "9 R%8\r\n"
              "  ;TOTAL R%24\r\n");
}

TEST_F(MmlWriterTest, LastLineIsFilledWithRestsPastTheEnd) {
    struct Case {
        size_t frames;
        const char* text;
    } cases[] = {
        {1, "9 @15Q0L%2\r\n\r\n9 y0,32y2,0y3,0V0O4A%1R%7\r\n  ;TOTAL R%8\r\n"},
        {5, "9 @15Q0L%2\r\n\r\n9 y0,32y2,0y3,0V0O4A%1AA%1AA\r\n  ;TOTAL R%8\r\n"},
        {6, "9 @15Q0L%2\r\n\r\n9 y0,32y2,0y3,0V0O4A%1AA%1AA\r\n9 A%1R%7\r\n  ;TOTAL R%16\r\n"},
    };
    // One frame leaves 7 ticks to fill, five frames fill the line exactly and get no rest, and a
    // sixth opens a second line. The zeros are still written once, so a first value of 0 is not
    // mistaken for an unchanged one.
    for (const Case& c : cases) {
        // Level 16 is the sounding flag alone: it sounds, with volume 0.
        EXPECT_EQ(Write(std::vector<Frame>(c.frames, Frame{57, 16, 32, 0, 0})), c.text) << c.frames;
    }
}

TEST_F(MmlWriterTest, UnchangedValuesAreNotRepeatedAcrossRestsAndLines) {
    // Frame 5 opens the second line with the registers, volume 4 and octave of frame 0, so only A+
    // (58 = 4 * 12 + 10) is written.
    EXPECT_EQ(Write({{57, 20, 33, 1, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
                     {58, 20, 33, 1, 2}}),
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 y0,33y2,1y3,2V4O4A%1R%7\r\n"
              "9 A+%1R%7\r\n"
              "  ;TOTAL R%16\r\n");
}

TEST_F(MmlWriterTest, NotesAbove107AreOctave8B) {
    // 107 = 8 * 12 + 11 is O8B, and 156 gives the same note, so the second B needs no octave
    // command; 96 is the C of that octave.
    EXPECT_EQ(Write({{156, 31, 32, 0, 0}, {107, 31, 32, 0, 0}, {96, 31, 32, 0, 0}}),
              "9 @15Q0L%2\r\n\r\n9 y0,32y2,0y3,0V15O8B%1BC%1R%4\r\n  ;TOTAL R%8\r\n");
}

TEST_F(MmlWriterTest, NegativePitchWordKeepsItsSign) {
    settings.detune = true;
    EXPECT_EQ(Write({{57, 31, 32, 0, 0, -5}}),
              "9 @15Q0L%2\r\n\r\n9 y0,32y2,0y3,0V15@\\-5O4A%1R%7\r\n  ;TOTAL R%8\r\n");
}

TEST_F(MmlWriterTest, SourcesHaveTheirLettersAndHeaders) {
    struct Case {
        SoundSource source;
        const char* text;
    } cases[] = {
        // PSG and SCC sound from level 1; no sounding flag.
        {SoundSource::Psg, "1 L%2\r\n\r\n1 y0,32y2,0y3,0V1O4A%1R%7\r\n  ;TOTAL R%8\r\n"},
        {SoundSource::Scc, "4 @00L%2\r\n\r\n4 y0,32y2,0y3,0V1O4A%1R%7\r\n  ;TOTAL R%8\r\n"},
        {SoundSource::Fm, "9 @15Q0L%2\r\n\r\n9 R%8\r\n  ;TOTAL R%8\r\n"},
    };
    for (const Case& c : cases) {
        settings.soundSource = c.source;
        EXPECT_EQ(Write({{57, 1, 32, 0, 0}}), c.text) << static_cast<int>(c.source);
    }
}

TEST_F(MmlWriterTest, DroppedFrameKeepsTheRestOpenAndDoubledFrameTakesTwoFramesOfTicks) {
    // At 120/120500 frame 241 is dropped; at 120/119500 frame 239 is doubled.
    settings.measuredTempoGiven = true;
    // The difference from 120000 is 500, and 120500 / 500 = 241 is the dropped frame; below,
    // 119500 / 500 = 239 is the doubled one.
    settings.measuredTempo = 120500;
    // 245 frames make the line of frames 240-244 complete, so its shorter rest comes from the
    // dropped frame and not from the end of the track.
    std::vector<Frame> frames(245, Frame{0, 0, 0, 0, 0});
    std::string text = Write(frames);
    EXPECT_NE(text.find("\r\n9 R%6\r\n"), std::string::npos);  // frames 240-244: 8 ticks less one frame's 2

    frames.assign(245, Frame{57, 31, 32, 0, 0});
    settings.measuredTempo = 119500;
    text = Write(frames);
    // Line of frames 235-239: frame 239 is doubled and gets 3 ticks.
    EXPECT_NE(text.find("\r\n9 A%1AA%1AA%3\r\n"), std::string::npos) << text;
}

TEST_F(MmlWriterTest, ALaterShorterTextHoldsOnlyItsOwnBytes) {
    // Only the side effect matters: this leaves a long text in the shared workspace, which the
    // one-frame text must not show any of.
    Write(std::vector<Frame>(50, Frame{57, 31, 32, 0, 0}));
    EXPECT_EQ(Write({{0, 0, 0, 0, 0}}), "9 @15Q0L%2\r\n\r\n9 R%8\r\n  ;TOTAL R%8\r\n");
}

TEST(WriteNumber, WritesDecimalFormsOfAtMostTenCharacters) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-5, "-5"},
        {-32768, "-32768"},
        {99999, "99999"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-214748364"},  // 11 characters, cut to 10
    };
    auto out = std::make_unique<OutputBuffer>();
    for (const Case& c : cases) {
        // Both writers append at the cursor, so it goes back to 0 before each call; otherwise the
        // second text would follow the first.
        out->cursor = 0;
        writeNumber(*out, c.value);
        EXPECT_EQ(std::string(out->bytes, out->cursor), c.text);
        out->cursor = 0;
        // The length form is the same number behind a percent sign, which is not counted in the
        // ten characters: -2147483648 still keeps its first ten.
        writeLength(*out, c.value);
        EXPECT_EQ(std::string(out->bytes, out->cursor), std::string("%") + c.text);
    }
}

}  // namespace
}  // namespace voxtrope
