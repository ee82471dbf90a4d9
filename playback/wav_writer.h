// A WAV file in memory: RIFF/WAVE, PCM, 16-bit, one channel.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::playback {

// The bytes of a 16-bit mono WAV file of the samples (full scale ±1, clipped beyond it).
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate);

}  // namespace voxtrope::playback
