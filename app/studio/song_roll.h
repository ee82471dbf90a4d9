// The roll of a song as the studio shows it: the take being edited on the song's time axis, and
// every other take as lanes of its own colour and name beside it, as they sound against it.
// Without Qt.
#pragma once

#include <cstddef>
#include <string>

#include "piano_roll.h"

namespace voxtrope::studio {

// Everything in `roll` moved `seconds` later and its notes `semitones` higher.
void ShiftRoll(playback::PianoRoll& roll, double seconds, int semitones);

// The channels of `take` (another take's roll, on the same time axis) added to `roll` as lanes of
// one part drawn in colour `colour` and named `name`; its frames, rests and timbre marks are not
// shown. `roll` holds its own channels as parts first (the take edited).
void AddLanes(playback::PianoRoll& roll, const playback::PianoRoll& take, size_t colour, const std::string& name);

}  // namespace voxtrope::studio
