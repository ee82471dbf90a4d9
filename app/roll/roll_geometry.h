// Where the preview's piano roll puts things: time ↔ x, pitch ↔ y, the lanes' tops and heights and
// the seconds in view, for a viewport's size, zoom and scroll; and where the time axis puts its
// lines and labels. Plain sums without Qt, shared by the view and each lane's painting.
#pragma once

#include <vector>

#include "piano_roll.h"

namespace voxtrope::app {

// The roll's layout in one viewport, in pixels from its top left corner.
struct RollGeometry {
    static constexpr double kKeyboardWidth = 64;   // the keys and the lanes' names, left of the notes
    static constexpr double kAxisHeight = 16;      // the time labels at the bottom
    static constexpr double kLoudnessHeight = 60;  // the loudness lane (amplitude 0-1, V 0-15) at most,
    static constexpr double kFewestLoudness = 20;  // and at the least: it gives way to the rows
    static constexpr double kRowsFirst = 80;       // until they have this much
    static constexpr double kTimbreHeight = 16;    // the timbre lane
    static constexpr double kGap = 6;              // above the loudness and the timbre lanes

    double width = 1, height = 1;  // the viewport
    double pixelsPerSecond = 100;
    double scroll = 0;              // of the notes scrolled out at the left
    int lowest = 57, highest = 57;  // the pitches of the bottom and top rows, semitones (57 = A4)
    double rollTop = 0, rollHeight = 1;
    double semitone = 1;  // a row's height
    double loudnessTop = 0, timbreTop = 0, axisTop = 0;
    double loudnessHeight = kLoudnessHeight;
    double firstSecond = 0, lastSecond = 0;  // the time in view: at the keyboard's edge (0 at the
                                             // least) and at the right edge, in seconds

    double X(double seconds) const { return kKeyboardWidth + seconds * pixelsPerSecond - scroll; }
    double Time(double x) const { return (x - kKeyboardWidth + scroll) / pixelsPerSecond; }
    // The middle of a pitch's row (semitones, fine pitch included).
    double Y(double pitch) const { return rollTop + (highest + 0.5 - pitch) * semitone; }
    // The y of an amplitude (0-1 of the loudest frame) in the loudness lane.
    double LoudnessY(double amplitude) const { return loudnessTop + loudnessHeight - amplitude * loudnessHeight; }
    // The pixel column a time falls in, held within a column beyond either edge so that far-off
    // shapes stay small.
    int Column(double seconds) const;
};

// The layout of `roll`'s rows and lanes in a viewport of `width` × `height`, at `pixelsPerSecond`
// with `scroll` pixels of notes scrolled out at the left.
RollGeometry MakeRollGeometry(const playback::PianoRoll& roll, double width, double height, double pixelsPerSecond,
                              double scroll);
// The same with only the rows `lowest`-`highest` shown (zoomed in on the pitch axis).
RollGeometry MakeRollGeometry(const playback::PianoRoll& roll, double width, double height, double pixelsPerSecond,
                              double scroll, int lowest, int highest);

// A step in seconds between grid labels at least `pixels` apart at the zoom, from 1-2-5 steps
// (0.05 s to 10 minutes).
double LabelStep(double pixelsPerSecond, double pixels);

// The times of the second grid in view, in the song's seconds: where the recording's time (the
// song's plus `origin`, where a section starts) is a multiple of `step` seconds, up to the song's
// end (`endSecond`), from the last one at or before the first second in view.
std::vector<double> SecondTicks(const RollGeometry& geometry, double step, double endSecond, double origin = 0);

// The bars (0 = the first) in view, multiples of `step` bars of `barSeconds` each up to the song's
// end (`endSecond`), from the last one at or before the first second in view.
std::vector<double> BarTicks(const RollGeometry& geometry, double barSeconds, double step, double endSecond);

}  // namespace voxtrope::app
