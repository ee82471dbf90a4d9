// Bringing a recording's samples to another rate, through the SoX resampler library (libsoxr):
// its high-quality linear-phase filter, on one thread so that the same samples give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::analyser {

// `length` mono samples at `from` Hz brought to `to` Hz (both positive): `out` holds
// round(length · to / from) samples, at least one, the filter's delay taken out. False when the
// library refuses (nothing sensible in `out`).
bool ResampleMono(const float* samples, int64_t length, int from, int to, std::vector<float>& out);

}  // namespace voxtrope::analyser
