/*
 * Turns the notes, rests and frames in view into pixel rectangles and per-column ranges, so that
 * what is painted is bounded by the columns on screen more than by the length of the music. A
 * binary search finds the first item still in view at the left edge, and the walk stops at the
 * first one starting past the right edge; both rely on the items being in time order. Items that
 * touch or share columns are merged, and each is at least one column wide so that short ones do
 * not vanish.
 */
#include "roll_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;
using voxtrope::playback::RollNote;

namespace voxtrope::app {

// Needs the notes' ends in ascending order. A note ending exactly at `seconds` is skipped: with
// ends 1, 2 and 3, asking for 2 gives index 2. When all have ended the result is the number of
// notes.
size_t FirstNoteEndingAfter(std::span<const RollNote> notes, double seconds) {
    return static_cast<size_t>(
        std::partition_point(notes.begin(), notes.end(), [&](const RollNote& note) { return note.end <= seconds; }) -
        notes.begin());
}

std::vector<PixelRect> RestRects(const PianoRoll& roll, const RollGeometry& geometry) {
    std::vector<PixelRect> rects;
    const int top = static_cast<int>(geometry.rollTop), height = static_cast<int>(std::lround(geometry.rollHeight));
    // Right edges are exclusive, and -1 means that nothing is open yet. A rest whose left column
    // is negative joins this empty start and is therefore drawn from column 0.
    int openLeft = 0, openRight = -1;  // the columns of the rests merged so far
    auto flush = [&] {
        if (openRight > openLeft) rects.push_back({openLeft, top, openRight - openLeft, height});
    };
    for (auto r = static_cast<size_t>(std::lower_bound(roll.restEnds.begin(), roll.restEnds.end(), geometry.firstSecond) -
                                      roll.restEnds.begin());
         r < roll.restStarts.size() && roll.restStarts[r] <= geometry.lastSecond; ++r) {
        const int left = geometry.Column(roll.restStarts[r]), end = std::max(left + 1, geometry.Column(roll.restEnds[r]));
        // Touching counts as overlapping: rests over columns 10-14 and 14-20 become one rectangle
        // at 10, 10 columns wide.
        if (left <= openRight) {
            openRight = std::max(openRight, end);
            continue;
        }
        flush();
        openLeft = left, openRight = end;
    }
    flush();
    return rects;
}

// Keeps one open bar per semitone row, so that notes of one row merge even when notes of other
// rows come between them.
std::vector<PixelRect> NoteRects(std::span<const RollNote> notes, const RollGeometry& geometry) {
    std::vector<PixelRect> rects;
    const int rowHeight = std::max(1, static_cast<int>(std::lround(geometry.semitone)));
    // The bar being merged in each row, from the lowest; an unopened one has right < left.
    struct Run {
        int top = 0, left = 0, right = -1;
    };
    // Needs highest to be at least lowest; the clamp below then has a row to fall into.
    std::vector<Run> runs(static_cast<size_t>(geometry.highest - geometry.lowest + 1));
    auto flush = [&](const Run& run) {
        if (run.right > run.left) rects.push_back({run.left, run.top, run.right - run.left, rowHeight});
    };
    for (size_t n = FirstNoteEndingAfter(notes, geometry.firstSecond);
         n < notes.size() && notes[n].start <= geometry.lastSecond; ++n) {
        const RollNote& note = notes[n];
        const int left = geometry.Column(note.start), end = std::max(left + 1, geometry.Column(note.end));
        // Y gives the middle of the row, so half a semitone is taken off: a middle of 100 with
        // rows of 8 pixels gives a top of 96.
        const int top = static_cast<int>(std::lround(geometry.Y(note.pitch) - geometry.semitone / 2));
        // Notes outside the range share the run of the lowest or highest row.
        Run& run = runs[static_cast<size_t>(std::clamp(note.note - geometry.lowest, 0, static_cast<int>(runs.size()) - 1))];
        // The row comes from the note number but the top from the pitch, so a pitch that shifts
        // the bar by a pixel starts a new rectangle.
        if (run.top == top && left <= run.right) {
            run.right = std::max(run.right, end);
        } else {
            flush(run);
            run = {top, left, end};
        }
    }
    // The bars still open come out by row, so the result as a whole is not in time order.
    for (const Run& run : runs) flush(run);
    return rects;
}

// Marks where a note is struck again without a gap, a border that NoteRects merges away.
std::vector<PixelRect> NoteJoins(std::span<const RollNote> notes, const RollGeometry& geometry) {
    std::vector<PixelRect> joins;
    const int rowHeight = std::max(1, static_cast<int>(std::lround(geometry.semitone)));
    constexpr int kNarrowest = 3;  // pixels: narrower notes are all join
    size_t n = FirstNoteEndingAfter(notes, geometry.firstSecond);
    // Each note is compared with the one before it, so the walk cannot begin at 0; that earlier
    // note may lie left of the view.
    for (n = std::max<size_t>(n, 1); n < notes.size() && notes[n].start <= geometry.lastSecond; ++n) {
        const RollNote& before = notes[n - 1];
        const RollNote& note = notes[n];
        // The times are compared exactly: even a tiny gap between the two notes gives no join.
        if (note.note != before.note || note.start != before.end) continue;
        const int left = geometry.Column(note.start);
        // Both notes must be wide enough: columns 10-14 followed by 14-16 get no line, because the
        // second is 2 wide.
        if (left - geometry.Column(before.start) < kNarrowest || geometry.Column(note.end) - left < kNarrowest) continue;
        const int top = static_cast<int>(std::lround(geometry.Y(note.pitch) - geometry.semitone / 2));
        joins.push_back({left, top, 1, rowHeight});
    }
    return joins;
}

// Notes may share a column, so the loudest one's height is kept for each column first, and equal
// neighbours are then joined into bars.
std::vector<PixelRect> VolumeRects(std::span<const RollNote> notes, const RollGeometry& geometry) {
    const int bottom = static_cast<int>(std::lround(geometry.loudnessTop + geometry.loudnessHeight));
    const int columns = static_cast<int>(geometry.width) + 2;
    std::vector<int> heights(static_cast<size_t>(columns), 0);  // pixels, by viewport column
    for (size_t n = FirstNoteEndingAfter(notes, geometry.firstSecond);
         n < notes.size() && notes[n].start <= geometry.lastSecond; ++n) {
        const RollNote& note = notes[n];
        const int left = geometry.Column(note.start), end = std::max(left + 1, geometry.Column(note.end));
        // Volume 15 fills the band: volume 12 in a band of 40 pixels stands 32 high.
        const int h = static_cast<int>(std::lround(note.volume / 15.0 * geometry.loudnessHeight));
        for (int c = std::max(left, 0); c < std::min(end, columns); ++c) {
            heights[static_cast<size_t>(c)] = std::max(heights[static_cast<size_t>(c)], h);
        }
    }
    std::vector<PixelRect> rects;
    // Heights 0, 5, 5, 8 give two bars: column 1, 2 wide and 5 high, and column 3, 1 wide and 8
    // high. Columns of height 0 give none.
    for (int c = 0; c < columns;) {
        int next = c + 1;
        while (next < columns && heights[static_cast<size_t>(next)] == heights[static_cast<size_t>(c)]) ++next;
        const int h = heights[static_cast<size_t>(c)];
        if (h > 0) rects.push_back({c, bottom - h, next - c, h});
        c = next;
    }
    return rects;
}

// Goes a little past both edges so that lines drawn between frames reach them. Edges at frames
// 10.6 and 20.3 give 9 up to but not including 22, held within the frames there are.
FrameRange VisibleFrames(size_t count, const RollGeometry& geometry) {
    const auto frames = static_cast<int64_t>(count);
    return {static_cast<size_t>(
                std::clamp<int64_t>(static_cast<int64_t>(geometry.firstSecond * kFramesPerSecond) - 1, 0, frames)),
            static_cast<size_t>(
                std::clamp<int64_t>(static_cast<int64_t>(geometry.lastSecond * kFramesPerSecond) + 2, 0, frames))};
}

// Keeps the smallest and largest y of each column, so that a peak one frame long survives however
// many frames share its column.
FrameColumns ThinFrames(std::span<const RollFrame> frames, FrameRange range, const RollGeometry& geometry) {
    FrameColumns thinned;
    if (range.first >= range.end) return thinned;
    // Can be negative, since the range begins a little before the left edge.
    thinned.firstColumn = static_cast<int>(std::floor(geometry.X(frames[range.first].time)));
    std::vector<FrameColumn>& columns = thinned.columns;
    // At a width of 400 with a first column of -3 this makes 405 entries, for columns -3 to 401;
    // frames beyond them are clamped into the outermost ones.
    columns.resize(static_cast<size_t>(std::max(1, static_cast<int>(geometry.width) - thinned.firstColumn + 2)));
    for (size_t k = range.first; k < range.end; ++k) {
        const RollFrame& frame = frames[k];
        const auto c = static_cast<size_t>(std::clamp(static_cast<int>(std::floor(geometry.X(frame.time))) - thinned.firstColumn,
                                                      0, static_cast<int>(columns.size()) - 1));
        FrameColumn& column = columns[c];
        const double level = geometry.LoudnessY(frame.amplitude);
        column.levelLow = std::min(column.levelLow, level), column.levelHigh = std::max(column.levelHigh, level);
        // A negative pitch means the frame has none; its level has already been counted above.
        if (frame.pitch < 0) continue;
        const double y = geometry.Y(frame.pitch);
        column.pitchLow = std::min(column.pitchLow, y), column.pitchHigh = std::max(column.pitchHigh, y);
        // One frame off pitch is enough to mark the whole column.
        column.off = column.off || frame.offPitch;
    }
    return thinned;
}

}  // namespace voxtrope::app
