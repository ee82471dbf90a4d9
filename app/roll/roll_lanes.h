// The lanes of the preview's piano roll, each painting itself over the shared geometry. The view
// paints them bottom first: rows, grid, rests, each channel's notes and V steps, the frames' pitch
// and loudness, timbre ticks, time labels and cursor, clipped right of the keyboard; then the
// keyboard with the lanes' names and the legend over everything.
#pragma once

#include <cstddef>
#include <utility>
#include <span>
#include <vector>

#include "piano_roll.h"
#include "roll_geometry.h"

#include <QColor>

class QFont;
class QPainter;
class QPalette;

namespace voxtrope::app {

// The roll's neutral colours, taken from the window's palette so that a dark theme gives a dark
// roll: each a share of the way from the palette's base (the background) to its text. The
// channels', the sung pitch's and the cursor's own colours stay as they are.
struct RollColours {
    QColor background, row, sharpRow, rest, sharpRest, grid, labels, lines, keyboard, blackKey, legend;
    QColor base;              // the palette's, which the V bars fade towards on a dark one
    double volumeFade = 0;    // 0 on a light palette: the V bars keep their colour
    QColor offNote;           // a frame off its note: dark red on a light palette, light red on a dark one
    QColor selectedNote;      // a selected note's fill: navy on a light palette, pale blue on a dark one
};
RollColours RollColoursOf(const QPalette& palette);

// The background and a row for each pitch, the sharps darker.
void PaintRows(QPainter& painter, const RollGeometry& geometry, const RollColours& colours);

// A line at each labelled second, and a dashed line at each bar when bars are 6 pixels apart or more.
void PaintGrid(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll,
               const RollColours& colours);

// Where no channel sounds, the rows darkened.
void PaintRests(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll,
                const RollColours& colours);

// One channel's notes as bars in its colour, and their V steps in the loudness lane.
void PaintChannelNotes(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll,
                       size_t channel, const RollColours& colours);

// The frames' own pitch over the rows and their amplitude in the loudness lane, with frames off
// their written note marked: as lines from frame to frame, or zoomed out a pixel column at a time.
void PaintFrames(QPainter& painter, const RollGeometry& geometry, std::span<const playback::RollFrame> frames,
                 const RollColours& colours);

// A tick in the timbre lane at each register write (seconds, in time order).
void PaintTimbreChanges(QPainter& painter, const RollGeometry& geometry, const std::vector<double>& changes);

// The recording's seconds along the bottom, each as `seconds` says (its %1 the number: "%1s"),
// and the bar numbers along the top where they fit, in `font`.
void PaintTimeLabels(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll,
                     const QFont& font, const RollColours& colours, const QString& seconds);

// The playback cursor at viewport column `x`; nothing for x < 0.
void PaintCursor(QPainter& painter, const RollGeometry& geometry, int x);

// The keyboard left of the notes with the names of the `labelled` rows (LabelledRows: every C and
// the pitches written) where they fit, every white key's once rows are tall, and the lanes' names,
// in `font`.
void PaintKeyboard(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll,
                   const std::vector<bool>& labelled, const QFont& font, const RollColours& colours);

// With several channels, each one's colour and name at the top right of the roll, in `font`.
void PaintLegend(QPainter& painter, const RollGeometry& geometry, const playback::PianoRoll& roll, const QFont& font,
                 const RollColours& colours);

// One entry of a legend of the lanes: a box of a colour (notes, V bars), a line (the voice's
// pitch, its amplitude), a dot (a frame off its note) or a tick (a register write), and its name.
struct LegendEntry {
    enum class Mark { Box, Line, Dot, Tick } mark;
    QColor colour;
    QString label;
};

// How the entries fall into rows `width` pixels wide (the roll's width; the rows stay right of
// the keyboard), in `font`: each row's first entry and the one after its last.
std::vector<std::pair<size_t, size_t>> LaneLegendRows(const std::vector<LegendEntry>& entries, double width,
                                                      const QFont& font);
// The height of one such row in `font`.
double LaneLegendLine(const QFont& font);

// The entries in a row at the top right of the roll, `row` rows of the legend down (0: the first,
// where the channels' legend is), in `font`.
void PaintLaneLegend(QPainter& painter, const RollGeometry& geometry, const std::vector<LegendEntry>& entries,
                     int row, const QFont& font, const RollColours& colours);

// The colours the lanes draw in, for a legend of them: the voice's pitch, a frame off its note,
// a register write.
QColor PitchLineColour();
QColor VolumeBarColour(size_t channel, const RollColours& colours);
QColor OffNoteColour(const RollColours& colours);
QColor TimbreTickColour();

}  // namespace voxtrope::app
