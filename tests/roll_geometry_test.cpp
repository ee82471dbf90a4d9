// The preview roll's geometry without a widget: where the rows and lanes lie for a viewport, time
// and pitch to pixels and back, the grid labels' spacing at each zoom, and the seconds and bars the
// grid marks in view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "roll_geometry.h"

namespace voxtrope::app {
namespace {

RollGeometry Make(int lowest, int highest, double width, double height, double pixelsPerSecond, double scroll) {
    playback::PianoRoll roll;
    roll.lowest = lowest;
    roll.highest = highest;
    return MakeRollGeometry(roll, width, height, pixelsPerSecond, scroll);
}

TEST(PianoRollGeometry, LabelStepIsTheFirstStepAtLeastThatFarApart) {
    struct Case {
        double pixelsPerSecond, pixels, step;
    };
    const Case cases[] = {
        // Seconds' labels, 60 pixels apart at the least.
        {100, 60, 1},      // the preview's first zoom: 0.5 s is only 50 pixels
        {2000, 60, 0.05},  // zoomed in all the way
        {1200, 60, 0.05},  // exactly 60 pixels is far enough
        {1199, 60, 0.1},
        {60, 60, 1},
        {2, 60, 30},  // zoomed out all the way
        {0.2, 60, 300},
        {0.1, 60, 600},  // beyond the last step
        // Bars' labels, 40 pixels apart, counted in bars a pixel.
        {50, 40, 1},
        {7, 40, 10},
        {1, 40, 60},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LabelStep(c.pixelsPerSecond, c.pixels), c.step)
            << c.pixelsPerSecond << " px/s, " << c.pixels << " px apart";
    }
}

TEST(PianoRollGeometry, RowsAndLanesStackUpFromTheBottom) {
    struct Case {
        const char* what;
        int lowest, highest;
        double width, height, pixelsPerSecond, scroll;
        // Expected:
        double rollHeight, semitone, loudnessTop, timbreTop, axisTop, firstSecond, lastSecond;
    };
    const Case cases[] = {
        {"eight rows of 10 pixels", 55, 62, 900, 186, 100, 0, 80, 10, 88, 154, 170, 0, 8.36},
        {"the preview's first size", 55, 62, 900, 500, 100, 0, 394, 49.25, 402, 468, 484, 0, 8.36},
        {"scrolled, zoomed out", 55, 62, 900, 500, 50, 250, 394, 49.25, 402, 468, 484, 5, 21.72},
        {"one row", 57, 57, 320, 240, 2000, 0, 134, 134, 142, 208, 224, 0, 0.128},
        {"too low for the loudness lane's 60 pixels: the rows keep what they can", 0, 107, 900, 100, 100, 0, 34, 34.0 / 108,
         42, 68, 84, 0, 8.36},
        {"too low for any row: a pixel", 0, 107, 900, 54, 100, 0, 1, 1.0 / 108, -4, 22, 38, 0, 8.36},
        // At twice the scale on a 1280×800 screen (a roll of 150 pixels), the rows keep 80
        // pixels and the loudness lane has the rest; at 2× on 1600×1000 (230), the lane is whole.
        {"a 150-pixel roll", 45, 60, 700, 150, 100, 0, 80, 5, 88, 118, 134, 0, 6.36},
        {"a 230-pixel roll", 45, 60, 700, 230, 100, 0, 124, 7.75, 132, 198, 214, 0, 6.36},
        {"never before 0 s", 55, 62, 900, 186, 100, -50, 80, 10, 88, 154, 170, 0, 7.86},
    };
    for (const Case& c : cases) {
        const RollGeometry g = Make(c.lowest, c.highest, c.width, c.height, c.pixelsPerSecond, c.scroll);
        EXPECT_DOUBLE_EQ(g.rollTop, 2) << c.what;
        EXPECT_DOUBLE_EQ(g.rollHeight, c.rollHeight) << c.what;
        EXPECT_DOUBLE_EQ(g.semitone, c.semitone) << c.what;
        EXPECT_DOUBLE_EQ(g.loudnessTop, c.loudnessTop) << c.what;
        EXPECT_DOUBLE_EQ(g.timbreTop, c.timbreTop) << c.what;
        EXPECT_DOUBLE_EQ(g.axisTop, c.axisTop) << c.what;
        EXPECT_NEAR(g.firstSecond, c.firstSecond, 1e-12) << c.what;
        EXPECT_NEAR(g.lastSecond, c.lastSecond, 1e-12) << c.what;
        // The top row's middle half a row below the top, the bottom row's half a row above the
        // loudness lane's gap; the time in view spans the notes' width.
        EXPECT_DOUBLE_EQ(g.Y(c.highest), g.rollTop + g.semitone / 2) << c.what;
        EXPECT_DOUBLE_EQ(g.Y(c.lowest), g.rollTop + g.semitone * (c.highest - c.lowest + 0.5)) << c.what;
        EXPECT_DOUBLE_EQ(g.X(g.lastSecond), c.width) << c.what;
    }
}

TEST(PianoRollGeometry, TimeAndPitchMapToPixelsAndBack) {
    struct Case {
        double pixelsPerSecond, scroll, seconds, x;
        int column;  // held within a column beyond either edge of the 900-pixel viewport
    };
    const Case cases[] = {
        {100, 0, 0, 64, 64},
        {100, 0, 1.234, 187.4, 187},
        {100, 500, 5, 64, 64},
        {100, 500, 4, -36, -1},       // left of the viewport
        {2, 0, 3600, 7264, 901},      // an hour ahead, zoomed out
        {2000, 1000, 0.60025, 264.5, 264},
        {2000, 1000, -1, -2936, -1},
    };
    for (const Case& c : cases) {
        const RollGeometry g = Make(55, 62, 900, 186, c.pixelsPerSecond, c.scroll);
        EXPECT_NEAR(g.X(c.seconds), c.x, 1e-9) << c.seconds << " s at " << c.pixelsPerSecond << " px/s";
        EXPECT_NEAR(g.Time(c.x), c.seconds, 1e-9) << c.x << " at " << c.pixelsPerSecond << " px/s";
        EXPECT_EQ(g.Column(c.seconds), c.column) << c.seconds << " s at " << c.pixelsPerSecond << " px/s";
    }
    // Rows of 10 pixels from y 2: A4 (57) in the sixth from the top; a fine pitch between rows.
    const RollGeometry g = Make(55, 62, 900, 186, 100, 0);
    EXPECT_DOUBLE_EQ(g.Y(57), 57);
    EXPECT_DOUBLE_EQ(g.Y(57.25), 54.5);
    // The loudness lane: amplitude 1 at its top, 0 at its bottom.
    EXPECT_DOUBLE_EQ(g.LoudnessY(1), g.loudnessTop);
    EXPECT_DOUBLE_EQ(g.LoudnessY(0), g.loudnessTop + RollGeometry::kLoudnessHeight);
    EXPECT_DOUBLE_EQ(g.LoudnessY(0.5), g.loudnessTop + RollGeometry::kLoudnessHeight / 2);
    // A shorter view: its lane shorter.
    const RollGeometry low = Make(55, 62, 900, 150, 100, 0);
    EXPECT_DOUBLE_EQ(low.LoudnessY(0), low.loudnessTop + 24);
    EXPECT_DOUBLE_EQ(low.LoudnessY(0.5), low.loudnessTop + 12);
}

TEST(PianoRollGeometry, TheGridMarksWhatIsInViewUpToTheEnd) {
    struct Case {
        const char* what;
        double pixelsPerSecond, scroll, step, endSecond;
        std::vector<double> seconds;
    };
    const Case cases[] = {
        {"from 0, to the edge", 100, 0, 1, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"to the song's end", 100, 0, 1, 5, {0, 1, 2, 3, 4, 5}},
        {"a song ending between lines", 100, 0, 1, 2.5, {0, 1, 2}},
        {"scrolled: from the line left of the view", 50, 250, 2, 100, {4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"scrolled past the song's end", 100, 1000, 1, 5, {}},
        {"zoomed out", 2, 0, 30, 600, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390}},
    };
    for (const Case& c : cases) {
        const RollGeometry g = Make(55, 62, 900, 186, c.pixelsPerSecond, c.scroll);
        EXPECT_EQ(SecondTicks(g, c.step, c.endSecond), c.seconds) << c.what;
    }
}

TEST(PianoRollGeometry, ASectionsGridMarksTheRecordingsSeconds) {
    // The song starts `origin` seconds into the recording: the lines fall on the recording's
    // whole steps, given in the song's seconds.
    struct Case {
        const char* what;
        double origin, pixelsPerSecond, scroll, step, endSecond;
        std::vector<double> seconds;
    };
    const Case cases[] = {
        {"a section from 2.5 s", 2.5, 100, 0, 1, 3, {-0.5, 0.5, 1.5, 2.5}},
        {"from 10 s, every 2 s", 10, 100, 0, 2, 5, {0, 2, 4}},
        {"from 61 s, every 5 s, scrolled to 7 s", 61, 50, 350, 5, 30, {4, 9, 14, 19}},
    };
    for (const Case& c : cases) {
        const RollGeometry g = Make(55, 62, 900, 186, c.pixelsPerSecond, c.scroll);
        const std::vector<double> ticks = SecondTicks(g, c.step, c.endSecond, c.origin);
        ASSERT_EQ(ticks.size(), c.seconds.size()) << c.what;
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.seconds[i], 1e-9) << c.what << " " << i;
    }
}

TEST(PianoRollGeometry, TheBarsInViewAreCountedFromTheFirst) {
    // Bars of 2 s (192 ticks at 120).
    struct Case {
        const char* what;
        double pixelsPerSecond, scroll, step, endSecond;
        std::vector<double> bars;
    };
    const Case cases[] = {
        {"every bar from the start", 100, 0, 1, 100, {0, 1, 2, 3, 4}},
        {"scrolled to 5 s: from the bar begun at 4 s", 50, 250, 1, 100, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"every fifth bar, from the fifth left of the view", 50, 250, 5, 100, {0, 5, 10}},
        {"to the song's end", 50, 250, 1, 9, {2, 3, 4}},
        {"every tenth bar, from the tenth left of the view", 50, 1250, 10, 100, {10, 20}},
    };
    for (const Case& c : cases) {
        const RollGeometry g = Make(55, 62, 900, 186, c.pixelsPerSecond, c.scroll);
        EXPECT_EQ(BarTicks(g, 2, c.step, c.endSecond), c.bars) << c.what;
    }
}

}  // namespace
}  // namespace voxtrope::app
