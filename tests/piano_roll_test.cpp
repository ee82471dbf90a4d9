// The piano roll: a known text and frame file give bars, rests and marks at known places in the
// SVG; a 5-minute conversion's picture stays under 2 MB.
#include <gtest/gtest.h>

#include <string>

#include "conversion.h"
#include "error_printing.h"
#include "mml_reader.h"
#include "piano_roll.h"
#include "piano_roll_svg.h"
#include "test_support.h"

namespace voxtrope::playback {
namespace {

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(PianoRoll, NotesRestsAndMarksLandWhereTheTextAndFramesSay) {
    // One second of A4, one of rest, at 120 (96 ticks a second); the frames sing A+4 for the
    // first second (100 cents above the written note) and nothing after.
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("9 @15Q0L%2\n\n9 y0,33y2,20y3,0V15O4A%96R%96\n  ;TOTAL R%192\n", score)), "");
    std::vector<test::FrameSpec> frames(60, test::FrameSpec{0x0141, 233, 1000});
    frames.resize(120, test::FrameSpec{0, 0, 0});
    const std::vector<uint8_t> bytes = test::Records(frames);
    const PianoRoll roll = BuildPianoRoll(score, 120, &bytes);
    ASSERT_EQ(roll.notes.size(), 1u);
    EXPECT_DOUBLE_EQ(roll.notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ(roll.notes[0].end, 1.0);
    ASSERT_EQ(roll.restStarts.size(), 1u);
    EXPECT_DOUBLE_EQ(roll.restStarts[0], 1.0);
    EXPECT_DOUBLE_EQ(roll.restEnds[0], 2.0);
    EXPECT_EQ(roll.timbreChanges, std::vector<double>{0.0});
    EXPECT_EQ(roll.lowest, 55);   // two semitones of room below A4
    EXPECT_EQ(roll.highest, 60);  // and above A+4 (58 rounded up)

    const std::string svg = PianoRollSvg(roll);
    // The keyboard is 40 pixels wide; 100 pixels a second; row of pitch p at (60.5 − p) · 8.
    EXPECT_NE(svg.find("<path class=\"notes\" fill=\"#4a7fd4\" d=\"M40 24h100v8h-100z\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect class=\"rest\" x=\"140.0\" y=\"0\" width=\"100.0\""), std::string::npos);
    EXPECT_EQ(Count(svg, "h3v3h-3z"), 60);             // every sung frame is 100 cents off
    EXPECT_EQ(Count(svg, "class=\"pitch\""), 1);       // one stretch of pitch
    EXPECT_NE(svg.find("<path class=\"timbre\" stroke=\"#2b8a3e\" d=\"M40 "), std::string::npos);
    EXPECT_EQ(Count(svg, "class=\"bar\""), 2);         // bars at 0 and 2 s (a bar lasts 2 s at 120)
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);

    // Notes alone, without a frame file.
    const std::string bare = PianoRollSvg(BuildPianoRoll(score, 120, nullptr));
    EXPECT_EQ(Count(bare, "class=\"pitch\""), 0);
    EXPECT_EQ(Count(bare, "h100v8h-100z"), 1);
}

TEST(PianoRoll, ASectionsPictureShowsTheRecordingsTime) {
    // Two seconds of A4 converted from a section starting 12.5 s into its recording: the lines
    // and labels at the recording's whole seconds 13 and 14, half a second and 1.5 s in.
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("9 @15Q0L%2\n\n9 y0,33y2,20y3,0V15O4A%192\n  ;TOTAL R%192\n", score)), "");
    PianoRoll roll = BuildPianoRoll(score, 120, nullptr);
    const std::string fromStart = PianoRollSvg(roll);
    EXPECT_NE(fromStart.find(">0s</text>"), std::string::npos);
    EXPECT_NE(fromStart.find(">2s</text>"), std::string::npos);
    roll.origin = 12.5;
    const std::string svg = PianoRollSvg(roll);
    EXPECT_EQ(svg.find(">0s</text>"), std::string::npos) << svg;
    EXPECT_EQ(Count(svg, "class=\"second\""), 2);
    EXPECT_NE(svg.find("<text x=\"91.0\" y=\""), std::string::npos) << svg;  // 40 + 0.5 s · 100 + 1
    EXPECT_NE(svg.find(">13s</text>"), std::string::npos);
    EXPECT_NE(svg.find(">14s</text>"), std::string::npos);
}

TEST(PianoRoll, EveryChannelIsDrawnOverTheWholeLength) {
    // A 0.5 s PSG note and a 5 s FM note: once only the first channel was drawn, cut at its length.
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("1 L%2\n9 @15Q0L%2\n\n1 V15O5C%48\n9 y0,33y2,20y3,0V12O4A%192R%96R%192\n"
                      "  ;TOTAL R%48\n  ;TOTAL R%480\n",
                      score)),
              "");
    const PianoRoll roll = BuildPianoRoll(score, 120, nullptr);
    EXPECT_DOUBLE_EQ(roll.seconds, 5.0);
    ASSERT_EQ(roll.channels.size(), 2u);
    EXPECT_EQ(ChannelLabel(roll.channels[0]), "1 PSG");
    EXPECT_EQ(ChannelLabel(roll.channels[1]), "9 FM");
    ASSERT_EQ(roll.notes.size(), 2u);
    EXPECT_EQ(roll.notes[roll.channels[0].firstNote].note, 60);
    EXPECT_EQ(roll.notes[roll.channels[1].firstNote].note, 57);
    // The rest is where neither channel sounds: after the FM note, to the end.
    EXPECT_EQ(roll.restStarts, std::vector<double>{2.0});
    EXPECT_EQ(roll.restEnds, std::vector<double>{5.0});
    EXPECT_EQ(roll.lowest, 55);
    EXPECT_EQ(roll.highest, 62);

    const std::string svg = PianoRollSvg(roll);
    EXPECT_NE(svg.find("width=\"550\""), std::string::npos) << svg;  // 40 + 5 s + 10
    EXPECT_NE(svg.find(std::string("<path class=\"notes\" fill=\"") + ChannelNoteColour(0) + "\" d=\"M40 16h50v8h-50z\"/>"),
              std::string::npos) << svg;
    EXPECT_NE(svg.find(std::string("<path class=\"notes\" fill=\"") + ChannelNoteColour(1) + "\" d=\"M40 40h200v8h-200z\"/>"),
              std::string::npos) << svg;
    EXPECT_STRNE(ChannelNoteColour(0), ChannelNoteColour(1));
    EXPECT_EQ(Count(svg, "class=\"legend\""), 2);
    EXPECT_NE(svg.find(">1 PSG</text>"), std::string::npos);
    EXPECT_NE(svg.find(">9 FM</text>"), std::string::npos);
    // One channel has no legend.
    EXPECT_EQ(Count(PianoRollSvg(BuildPianoRoll(MmlScore{{score.channels[1]}}, 120, nullptr)), "legend"), 0);
}

TEST(PianoRoll, TheKeyboardShowsOnlyWhatTheMmlCanWrite) {
    // Fine pitches of ±128 semitones and a frame of 131 kHz once stretched the keyboard to 3070
    // pixels; the axis now ends two rows beyond O0C and O8B, and such pitches sit at its edge.
    struct Case {
        const char* body;
        int lowest, highest;
    } cases[] = {
        {"9 V15@\\-32768O0CR%2", -2, 2},
        {"9 V15@\\32767O8BR%2", 105, 109},
        {"9 V15@\\-32768O0C@\\32767O8B", -2, 109},
        {"9 V15O4A@\\256O4A", 55, 60},  // a semitone up: nothing to clamp
    };
    for (const Case& c : cases) {
        MmlScore score;
        const std::string text = std::string("9 @15Q0L%2\n\n") + c.body + "\n  ;TOTAL R%4\n";
        ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "") << c.body;
        const PianoRoll roll = BuildPianoRoll(score, 120, nullptr);
        EXPECT_EQ(roll.lowest, c.lowest) << c.body;
        EXPECT_EQ(roll.highest, c.highest) << c.body;
    }
    const std::vector<uint8_t> stray = test::Records({test::FrameSpec{0, 65535, 100}});
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("9 @15Q0L%2\n\n9 V15O4A\n  ;TOTAL R%2\n", score)), "");
    const PianoRoll roll = BuildPianoRoll(score, 120, &stray);
    EXPECT_EQ(roll.highest, kHighestShownPitch + 2);
    EXPECT_DOUBLE_EQ(roll.frames[0].pitch, kHighestShownPitch);
}

TEST(PianoRoll, FiveMinutesStayUnderTwoMegabytes) {
    const test::TempFolder folder;
    std::vector<test::FrameSpec> frames;
    for (int i = 0; i < 18000; ++i) {
        frames.push_back({static_cast<uint16_t>(i * 7919), static_cast<uint16_t>((i / 37) % 5 ? 80 + (i * 13) % 700 : 0),
                          static_cast<uint16_t>((i * 2654435761u) >> 16)});
    }
    const std::vector<uint8_t> bytes = test::Records(frames);
    test::WriteBytes(folder.file("t.bin"), bytes);
    auto workspace = test::NewWorkspace();
    ASSERT_EQ(test::ConvertFrameFile(folder.file("t.bin"), SoundSource::Fm, true, "120", *workspace), "");
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml(test::ReadText(folder.file("t.txt")), score)), "");
    const std::string svg = PianoRollSvg(BuildPianoRoll(score, 120, &bytes));
    std::printf("SVG of 18000 changing frames: %zu bytes\n", svg.size());
    EXPECT_LT(svg.size(), 2u << 20);
}

}  // namespace
}  // namespace voxtrope::playback
