// Plays a score: each channel's timeline through a model of its chip, one 1/60 s player tick after
// another, the channels mixed.
#pragma once

#include <functional>
#include <vector>

#include "mml_reader.h"

namespace voxtrope::playback {

// Mono samples at `rate` Hz, full scale ±1, as long as the longest channel (its total ticks at
// the tempo, rounded up to a whole player tick).
std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate);

// The same, telling `progress` the share done (0-1) every second of music; when it returns false
// the rendering stops and the result is empty.
std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate,
                               const std::function<bool(double done)>& progress);

// The first sample of player tick k at the rate: round(k · rate / 60).
int64_t TickStartSample(int64_t tick, int rate);

}  // namespace voxtrope::playback
