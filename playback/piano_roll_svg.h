// The piano roll as an SVG document: the picture voxtrope-render writes beside a text with --plot,
// and turns into its PNG with --png.
#pragma once

#include <string>

#include "piano_roll.h"

namespace voxtrope::playback {

// The roll as an SVG document: 100 pixels a second, 8 pixels a semitone; below the lanes a legend
// of the channels when there are several. A roll with parts (a song's takes) draws each part in
// its colour, and its legend names the parts.
std::string PianoRollSvg(const PianoRoll& roll);

inline constexpr double kSvgPixelsPerSecond = 100;
inline constexpr double kSvgPixelsPerSemitone = 8;

}  // namespace voxtrope::playback
