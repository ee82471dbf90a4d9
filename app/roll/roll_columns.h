// The preview's roll reduced to whole pixel columns before it is painted: rests and the notes of a
// row that touch in pixels merged into one shape, the V steps one height a column, and the frames
// one pitch span and loudness span a column when several fall in one. Zoomed out to a whole song,
// this keeps a paint to a few shapes a column. Plain sums without Qt.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "piano_roll.h"
#include "roll_geometry.h"

namespace voxtrope::app {

// A frame file's frames a second: frame k is centred on (k + 0.5) / 60 s.
inline constexpr double kFramesPerSecond = 60;
// From this zoom on a frame has a pixel column or more, and the frames are drawn as lines from
// frame to frame; below it, a column at a time.
inline constexpr double kFrameLinesPixelsPerSecond = 60;

// A rectangle of whole pixels of the viewport.
struct PixelRect {
    int left, top, width, height;
    bool operator==(const PixelRect&) const = default;
};

// The first of `notes` (in time order) that ends after `seconds`; notes.size() when none does.
size_t FirstNoteEndingAfter(std::span<const playback::RollNote> notes, double seconds);

// The shaded rests in view, the full height of the rows: rests that touch in pixels are one.
std::vector<PixelRect> RestRects(const playback::PianoRoll& roll, const RollGeometry& geometry);

// The bars of one channel's notes (in time order) in view, a row high: notes of one row whose
// pixels touch are one bar. A note is a pixel wide at the least.
std::vector<PixelRect> NoteRects(std::span<const playback::RollNote> notes, const RollGeometry& geometry);

// Where one note ends and the next of the same written note starts at once (two sung notes of one
// pitch, not a tie), the column a pixel wide and a row high at the second one's start, to be kept
// clear so that the two do not read as one bar; none where either note is under 3 pixels wide.
// `notes` in time order.
std::vector<PixelRect> NoteJoins(std::span<const playback::RollNote> notes, const RollGeometry& geometry);

// The V steps of one channel's notes (in time order) in view, standing on the loudness lane's
// bottom: each pixel column at the highest step of its notes, neighbouring columns of one height
// one rectangle; columns without notes left out.
std::vector<PixelRect> VolumeRects(std::span<const playback::RollNote> notes, const RollGeometry& geometry);

// The frames to draw, roll.frames[first, end): those in view and one more each side, so that
// lines run on past the edges.
struct FrameRange {
    size_t first = 0, end = 0;
    bool operator==(const FrameRange&) const = default;
};
FrameRange VisibleFrames(size_t count, const RollGeometry& geometry);

// The frames of one pixel column, as y spans in the viewport: an empty span has low > high.
struct FrameColumn {
    double pitchLow = 1e9, pitchHigh = -1e9;  // of the frames with a pitch
    double levelLow = 1e9, levelHigh = -1e9;  // of every frame's amplitude in the loudness lane
    bool off = false;                         // a frame of it is off its written note
    bool HasPitch() const { return pitchLow <= pitchHigh; }
    bool HasLevel() const { return levelLow <= levelHigh; }
};

// Zoomed out, the frames in `range` a pixel column at a time: columns[i] is viewport column
// firstColumn + i, from the first frame's column to a column past the right edge; a frame beyond
// either end goes to the column at that end. No columns for an empty range.
struct FrameColumns {
    int firstColumn = 0;
    std::vector<FrameColumn> columns;
};
FrameColumns ThinFrames(std::span<const playback::RollFrame> frames, FrameRange range, const RollGeometry& geometry);

}  // namespace voxtrope::app
