// The preview roll reduced to pixel columns without a widget: rests and a row's notes merged where
// their pixels touch, V steps a height a column, the frames in view, and zoomed out the frames of
// a column as one pitch span and one loudness span.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "roll_columns.h"

namespace voxtrope::app {
namespace {

using playback::PianoRoll;
using playback::RollFrame;
using playback::RollNote;

// A viewport of 900 × 186 over rows 55-62: rows of 10 pixels from y 2 (A4's row is y 52-62), the
// loudness lane at y 88-148.
RollGeometry Make(double pixelsPerSecond, double scroll, int lowest = 55, int highest = 62) {
    // Only the rows' range matters to the geometry here; the notes, rests and frames go to the
    // functions under test separately.
    PianoRoll roll;
    roll.lowest = lowest;
    roll.highest = highest;
    // At x, second s lies at 64 + s × pixelsPerSecond − scroll, so 1 s at 100 px/s unscrolled is x
    // 164. Columns are held from −1 to 901, one beyond either edge, which is where the clipped
    // widths below come from.
    return MakeRollGeometry(roll, 900, 186, pixelsPerSecond, scroll);
}

// Puts bars in one fixed order, by top and then left, so a comparison doesn't depend on which row
// comes out first. It takes a copy, so the caller's list keeps its order for the failure message.
std::vector<PixelRect> Sorted(std::vector<PixelRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.top, a.left, a.width, a.height) < std::tie(b.top, b.left, b.width, b.height);
    });
    return rects;
}

std::string Text(const std::vector<PixelRect>& rects) {
    std::ostringstream text;
    for (const PixelRect& r : rects) text << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "} ";
    return text.str();
}

// A rest spans from the column of its start to the column of its end, at least one pixel. At 2
// px/s, 1-1.2 s and 1.4-2 s both touch column 66 and give one shape 66-68, while 1-1.1 s would
// have no width and is raised to a pixel.
TEST(PianoRollColumns, RestsTouchingInPixelsAreOneShape) {
    struct Case {
        const char* what;
        double pixelsPerSecond, scroll;
        std::vector<double> starts, ends;
        std::vector<PixelRect> rects;  // the rows' height: y 2, 80 pixels
    };
    const Case cases[] = {
        {"a rest in view", 100, 0, {1}, {2}, {{164, 2, 100, 80}}},
        {"zoomed out, rests sharing a pixel", 2, 0, {1, 1.4}, {1.2, 2}, {{66, 2, 2, 80}}},
        {"zoomed out, rests in neighbouring pixels", 2, 0, {1, 1.5}, {1.5, 2}, {{66, 2, 2, 80}}},
        {"zoomed out, rests a pixel apart; a short one a pixel wide", 2, 0, {1, 3}, {1.1, 4}, {{66, 2, 1, 80}, {70, 2, 2, 80}}},
        {"scrolled: one before the view left out, one across its left edge from column 0, one after it left out", 100,
         500, {1, 4, 20}, {2, 6, 21}, {{0, 2, 164, 80}}},
        {"across the right edge, to a column beyond it", 100, 0, {8}, {100}, {{864, 2, 37, 80}}},
    };
    for (const Case& c : cases) {
        PianoRoll roll;
        roll.restStarts = c.starts;
        roll.restEnds = c.ends;
        const std::vector<PixelRect> rects = RestRects(roll, Make(c.pixelsPerSecond, c.scroll));
        // Compared unsorted: the shapes must come out from left to right, as the rests do.
        EXPECT_EQ(rects, c.rects) << c.what << ": " << Text(rects);
    }
}

TEST(PianoRollColumns, NotesOfARowTouchingInPixelsAreOneBar) {
    struct Case {
        const char* what;
        double pixelsPerSecond, scroll;
        int lowest, highest;
        // Pitch and written note differ for a detuned note: 57.3 over a written 57 is drawn 3
        // pixels higher, at y 49 instead of 52, and so can't share a bar with a plain 57.
        std::vector<RollNote> notes;  // start, end, pitch, written note, V
        std::vector<PixelRect> rects;
    };
    const Case cases[] = {
        {"a note a row high", 100, 0, 55, 62, {{0, 1, 57, 57, 15}}, {{64, 52, 100, 10}}},
        {"held on at another V: one bar", 100, 0, 55, 62, {{0, 0.5, 57, 57, 15}, {0.5, 1, 57, 57, 8}}, {{64, 52, 100, 10}}},
        {"a pixel apart: two bars", 100, 0, 55, 62, {{0, 0.5, 57, 57, 15}, {0.51, 1, 57, 57, 15}},
         {{64, 52, 50, 10}, {115, 52, 49, 10}}},
        {"zoomed out, sharing a pixel: one bar", 2, 0, 55, 62, {{0, 0.5, 57, 57, 15}, {0.6, 1, 57, 57, 15}}, {{64, 52, 2, 10}}},
        {"zoomed out, a short note a pixel wide", 2, 0, 55, 62, {{0, 0.1, 57, 57, 15}}, {{64, 52, 1, 10}}},
        {"each row merges its own notes across another row's", 2, 0, 55, 62,
         {{0, 0.4, 57, 57, 15}, {0.4, 0.6, 59, 59, 15}, {0.6, 1, 57, 57, 15}}, {{64, 32, 1, 10}, {64, 52, 2, 10}}},
        {"a fine pitch moves a bar off its row: not merged", 100, 0, 55, 62,
         {{0, 0.5, 57, 57, 15}, {0.5, 1, 57.3, 57, 15}}, {{64, 52, 50, 10}, {114, 49, 50, 10}}},
        {"scrolled: before and after the view left out, one across its left edge from a column beyond it", 100, 500, 55,
         62, {{0, 1, 57, 57, 15}, {4, 6, 57, 57, 15}, {14, 15, 57, 57, 15}}, {{-1, 52, 165, 10}}},
        {"rows under a pixel high: a pixel", 100, 0, 0, 199, {{0, 1, 57, 57, 15}}, {{64, 59, 100, 1}}},
        {"a written note beyond the rows (far detuned) goes to the edge row", 100, 0, 55, 62, {{0, 1, 62, 120, 15}},
         {{64, 2, 100, 10}}},
    };
    for (const Case& c : cases) {
        // Unlike the rests, a bar crossing the left edge starts at column −1, not 0: 4-6 s
        // scrolled by 500 runs from −1 to 164, 165 pixels wide.
        const std::vector<PixelRect> rects = NoteRects(c.notes, Make(c.pixelsPerSecond, c.scroll, c.lowest, c.highest));
        EXPECT_EQ(Sorted(rects), Sorted(c.rects)) << c.what << ": " << Text(rects);
    }
}

// Since touching notes of a row merge into one bar, a repeated note would look like a single held
// one. A join marks the column where the later note starts, a pixel wide and a row high: 0.5 s at
// 100 px/s gives column 114. A change of V still gets a join; a gap or another pitch gives none.
TEST(PianoRollColumns, TwoNotesOfOnePitchKeepAJoinBetweenThem) {
    struct Case {
        const char* what;
        double pixelsPerSecond;
        std::vector<RollNote> notes;  // start, end, pitch, written note, V
        std::vector<PixelRect> joins;
    };
    const Case cases[] = {
        {"one note after another of its pitch", 100, {{0, 0.5, 57, 57, 15}, {0.5, 1, 57, 57, 15}}, {{114, 52, 1, 10}}},
        {"at another V too", 100, {{0, 0.5, 57, 57, 15}, {0.5, 1, 57, 57, 8}}, {{114, 52, 1, 10}}},
        {"three in a row", 100, {{0, 0.2, 57, 57, 15}, {0.2, 0.6, 57, 57, 15}, {0.6, 1, 57, 57, 15}},
         {{84, 52, 1, 10}, {124, 52, 1, 10}}},
        {"another pitch after it", 100, {{0, 0.5, 57, 57, 15}, {0.5, 1, 59, 59, 15}}, {}},
        {"a rest between them", 100, {{0, 0.5, 57, 57, 15}, {0.6, 1, 57, 57, 15}}, {}},
        {"zoomed out, too narrow to show one", 2, {{0, 0.5, 57, 57, 15}, {0.5, 1, 57, 57, 15}}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<PixelRect> joins = NoteJoins(c.notes, Make(c.pixelsPerSecond, 0));
        EXPECT_EQ(Sorted(joins), Sorted(c.joins)) << c.what << ": " << Text(joins);
    }
}

// Works across rows: the pitch plays no part, and neighbouring columns of equal height become one
// shape. At 2 px/s, a V5 note ending at 0.4 s and a V10 note starting there both fall in column
// 64, which takes V10's 40 pixels, so columns 64-65 form one shape from y 108.
TEST(PianoRollColumns, EachColumnStandsAtItsHighestVStep) {
    // The loudness lane's bottom is y 148; V15 is 60 pixels high, each step 4.
    struct Case {
        const char* what;
        double pixelsPerSecond, scroll;
        std::vector<RollNote> notes;
        std::vector<PixelRect> rects;
    };
    const Case cases[] = {
        {"V15: the lane's height", 100, 0, {{0, 1, 57, 57, 15}}, {{64, 88, 100, 60}}},
        {"V8", 100, 0, {{0, 1, 57, 57, 8}}, {{64, 116, 100, 32}}},
        {"V0: nothing", 100, 0, {{0, 1, 57, 57, 0}}, {}},
        {"steps side by side", 100, 0, {{0, 0.5, 57, 57, 15}, {0.5, 1, 57, 57, 5}}, {{64, 88, 50, 60}, {114, 128, 50, 20}}},
        {"one height over two notes: one shape", 100, 0, {{0, 0.5, 57, 57, 15}, {0.5, 1, 59, 59, 15}}, {{64, 88, 100, 60}}},
        {"zoomed out, a shared column at the higher step", 2, 0, {{0, 0.4, 57, 57, 5}, {0.4, 1, 59, 59, 10}},
         {{64, 108, 2, 40}}},
        {"across the left edge: from column 0", 100, 500, {{4, 6, 57, 57, 15}}, {{0, 88, 164, 60}}},
        {"across the right edge: to a column beyond it", 100, 0, {{8, 100, 57, 57, 15}}, {{864, 88, 37, 60}}},
    };
    for (const Case& c : cases) {
        const std::vector<PixelRect> rects = VolumeRects(c.notes, Make(c.pixelsPerSecond, c.scroll));
        // Order counts here as well, from left to right; a V0 note must leave no empty rectangle
        // behind.
        EXPECT_EQ(rects, c.rects) << c.what << ": " << Text(rects);
    }
}

// The range is half open, and an extra frame each side lets a line run on past the edges. Frame k
// stands at (k + 0.5) / 60 s: with 8.36 s at the right edge, frame 501 (8.358 s) is the last in
// view, 502 the one beyond, and the end is 503. Past the last frame, both ends equal the count.
TEST(PianoRollColumns, TheFramesInViewAndOneEachSide) {
    struct Case {
        const char* what;
        size_t count;
        double pixelsPerSecond, scroll;
        FrameRange range;
    };
    const Case cases[] = {
        {"from the start to past the right edge (8.36 s)", 600, 100, 0, {0, 503}},
        {"scrolled to 5 s, to the last frame", 600, 50, 250, {299, 600}},
        {"scrolled past the last frame: none", 120, 30, 4500, {120, 120}},
        {"no frames", 0, 100, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const FrameRange range = VisibleFrames(c.count, Make(c.pixelsPerSecond, c.scroll));
        EXPECT_EQ(range, c.range) << c.what << ": " << range.first << "-" << range.end;
    }
}

// The spans are in pixels down the view, so the low end is the higher pitch or the louder level:
// notes 57 and 58 give 47 to 57, amplitudes 1 and 0.5 give 88 to 118. A pitch of −1 means none,
// and such a frame adds only its level.
TEST(PianoRollColumns, AColumnHoldsTheSpansOfItsFrames) {
    // Zoomed out to 2 px/s: 0.1 s and 0.2 s fall in column 64, 0.6 s in 65, 1000 s far beyond.
    const std::vector<RollFrame> frames = {
        {0.1, 57, 1, false}, {0.2, 58, 0.5, true}, {0.6, -1, 0, false}, {1000, 60, 0.25, false}};
    const FrameColumns thinned = ThinFrames(frames, {0, frames.size()}, Make(2, 0));
    EXPECT_EQ(thinned.firstColumn, 64);
    // An assertion that stops the test, because index 837 is read below. Columns 64 to 901 make
    // 838.
    ASSERT_EQ(thinned.columns.size(), 838u);  // to a column past the right edge
    struct Expected {
        const char* what;
        size_t column;
        bool pitch;
        double pitchLow, pitchHigh, levelLow, levelHigh;
        bool off;
    };
    const Expected expected[] = {
        {"two frames: from A+4's row to A4's, amplitude 1 to 0.5, one off", 0, true, 47, 57, 88, 118, true},
        {"a frame without pitch: its level alone", 1, false, 0, 0, 148, 148, false},
        {"a frame beyond the right edge: the last column", 837, true, 27, 27, 133, 133, false},
    };
    for (const Expected& e : expected) {
        const FrameColumn& column = thinned.columns[e.column];
        // Stops before the spans are read; for a column without pitch their values aren't
        // compared.
        ASSERT_EQ(column.HasPitch(), e.pitch) << e.what;
        if (e.pitch) {
            EXPECT_DOUBLE_EQ(column.pitchLow, e.pitchLow) << e.what;
            EXPECT_DOUBLE_EQ(column.pitchHigh, e.pitchHigh) << e.what;
        }
        ASSERT_TRUE(column.HasLevel()) << e.what;
        EXPECT_DOUBLE_EQ(column.levelLow, e.levelLow) << e.what;
        EXPECT_DOUBLE_EQ(column.levelHigh, e.levelHigh) << e.what;
        // One frame that is off marks the whole column: here the one at 0.2 s does, though the one
        // at 0.1 s isn't off.
        EXPECT_EQ(column.off, e.off) << e.what;
    }
    // Columns without frames keep their place as empty entries, so an index plus firstColumn is
    // always the pixel column.
    for (size_t c = 2; c < 837; ++c) {
        EXPECT_FALSE(thinned.columns[c].HasPitch() || thinned.columns[c].HasLevel()) << "column " << c;
    }
}

// Runs VisibleFrames and ThinFrames together. Scrolled to 50 s at 2 px/s, the extra frame before
// the view, at 49.99 s, lies at x 63.98, so the columns start at 63. The last frame, at 59.99 s,
// falls in column 83, which makes 21 filled.
TEST(PianoRollColumns, ColumnsStartAtTheFirstFramesColumn) {
    // Frames every 1/60 s at A4, amplitude 1.
    struct Case {
        const char* what;
        size_t count;
        double pixelsPerSecond, scroll;
        int firstColumn;
        size_t columns, filled;  // all of them; those holding frames, from the first
    };
    const Case cases[] = {
        {"a minute from the start at 2 px/s", 3600, 2, 0, 64, 838, 120},
        {"scrolled to 50 s: from the frame before, a column left of the notes", 3600, 2, 100, 63, 839, 21},
        {"two frames a column at 30 px/s", 600, 30, 0, 64, 838, 300},
        {"scrolled past the last frame: no columns", 120, 30, 4500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<RollFrame> frames;
        // Half a frame is added so that each time is the middle of its frame, as VisibleFrames
        // counts them from the index alone.
        for (size_t k = 0; k < c.count; ++k) frames.push_back({(k + 0.5) / 60.0, 57, 1, false});
        const RollGeometry geometry = Make(c.pixelsPerSecond, c.scroll);
        const FrameColumns thinned = ThinFrames(frames, VisibleFrames(frames.size(), geometry), geometry);
        EXPECT_EQ(thinned.firstColumn, c.firstColumn) << c.what;
        ASSERT_EQ(thinned.columns.size(), c.columns) << c.what;
        for (size_t i = 0; i < thinned.columns.size(); ++i) {
            const FrameColumn& column = thinned.columns[i];
            if (i < c.filled) {
                // The 57 here is a y, the middle of A4's row (52-62), and only happens to equal
                // the note number; 88 is the top of the loudness lane. Both ends agree because
                // every frame is alike.
                EXPECT_TRUE(column.HasPitch() && column.pitchLow == 57 && column.pitchHigh == 57 && column.levelLow == 88 &&
                            column.levelHigh == 88)
                    << c.what << ": column " << i;
            } else {
                EXPECT_FALSE(column.HasPitch() || column.HasLevel()) << c.what << ": column " << i;
            }
        }
    }
}

}  // namespace
}  // namespace voxtrope::app
