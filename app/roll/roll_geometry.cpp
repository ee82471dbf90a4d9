/*
 * Turns a viewport's size, zoom and scroll into the layout that painting works from, and places
 * the time axis's lines. The lanes are stacked from the bottom up, each top derived from the one
 * below, and the rows take the height left over. The seconds in view come last, since they are
 * read back through the stored zoom and scroll; the tick functions start from them.
 */
#include "roll_geometry.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::app {

int RollGeometry::Column(double seconds) const {
    // Floored because the cast alone would turn -0.3 into column 0, and clamped before the cast
    // because a double too large for an int has no defined conversion.
    return static_cast<int>(std::clamp(std::floor(X(seconds)), -1.0, width + 1));
}

RollGeometry MakeRollGeometry(const playback::PianoRoll& roll, double width, double height, double pixelsPerSecond,
                              double scroll) {
    return MakeRollGeometry(roll, width, height, pixelsPerSecond, scroll, roll.lowest, roll.highest);
}

RollGeometry MakeRollGeometry(const playback::PianoRoll&, double width, double height, double pixelsPerSecond,
                              double scroll, int lowest, int highest) {
    RollGeometry geometry;
    geometry.width = width;
    geometry.height = height;
    geometry.pixelsPerSecond = pixelsPerSecond;
    geometry.scroll = scroll;
    geometry.lowest = lowest;
    // At least one row, so that the row height below never divides by zero.
    geometry.highest = std::max(lowest, highest);
    // From the bottom up: the time labels, the timbre lane, the loudness lane, then the rows.
    geometry.axisTop = height - RollGeometry::kAxisHeight;
    geometry.timbreTop = geometry.axisTop - RollGeometry::kTimbreHeight;
    // A short view (a small screen at a large scale) keeps its rows before the loudness lane.
    const double room = geometry.timbreTop - 2 * RollGeometry::kGap - 2;  // for the rows and the loudness lane
    // At 150 pixels high the room is 104, so this lane gets 24 and the rows exactly 80.
    geometry.loudnessHeight =
        std::clamp(room - RollGeometry::kRowsFirst, RollGeometry::kFewestLoudness, RollGeometry::kLoudnessHeight);
    geometry.loudnessTop = geometry.timbreTop - RollGeometry::kGap - geometry.loudnessHeight;
    geometry.rollTop = 2;
    geometry.rollHeight = std::max(1.0, geometry.loudnessTop - RollGeometry::kGap - geometry.rollTop);
    geometry.semitone = geometry.rollHeight / (geometry.highest - geometry.lowest + 1);
    geometry.firstSecond = std::max(0.0, geometry.Time(RollGeometry::kKeyboardWidth));
    geometry.lastSecond = geometry.Time(width);
    return geometry;
}

double LabelStep(double pixelsPerSecond, double pixels) {
    static const double kSteps[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double step : kSteps) {
        if (step * pixelsPerSecond >= pixels) return step;
    }
    return 600;
}

std::vector<double> SecondTicks(const RollGeometry& geometry, double step, double endSecond, double origin) {
    std::vector<double> ticks;
    const double last = std::min(geometry.lastSecond, endSecond);
    // With step 5, origin 12.3 and the view starting at 0, k starts at 2: ticks at -2.3, then 2.7,
    // which is 15 s in the recording.
    for (double k = std::floor((geometry.firstSecond + origin) / step); k * step - origin <= last; k += 1) {
        ticks.push_back(k * step - origin);
    }
    return ticks;
}

std::vector<double> BarTicks(const RollGeometry& geometry, double barSeconds, double step, double endSecond) {
    std::vector<double> bars;
    const double last = std::min(geometry.lastSecond, endSecond);
    // b counts bars: from 21 s, with bars of 2 s and a step of 4, it starts at bar 8 (16 s).
    for (double b = std::floor(geometry.firstSecond / barSeconds / step) * step; b * barSeconds <= last; b += step) {
        bars.push_back(b);
    }
    return bars;
}

}  // namespace voxtrope::app
