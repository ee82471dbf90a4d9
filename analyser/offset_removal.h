// Taking a constant offset (DC) out of a recording before it is analysed: a first-order high-pass
// whose corner lies far below the lowest pitch a voice may be given (20 Hz). An offset is then
// silence to the loudness and to the pitch tracker, and a voice keeps its level.
#pragma once

#include <cstdint>

namespace voxtrope::analyser {

// Hz; the filter takes 0.26 dB off 20 Hz, 0.04 dB off 55 Hz, and settles with a time constant
// of 32 ms.
inline constexpr double kOffsetCornerHz = 5;

// Filters `count` samples at `rate` Hz in place. The filter starts as if the first sample had
// always been there: a recording that holds one value throughout becomes exactly 0.
void RemoveOffset(float* samples, int64_t count, int rate);

}  // namespace voxtrope::analyser
