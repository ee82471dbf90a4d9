// The sample melody as frame file bytes: a short tune with a vibrato, a crescendo, rests and a
// change of timbre, repeated to any length. Used by the sample generator and the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::examples {

// The melody's own length in frames.
int SampleMelodyFrames();

// `frames` records of the melody, starting over at its end as often as needed.
std::vector<uint8_t> SampleTrack(int frames);

}  // namespace voxtrope::examples
