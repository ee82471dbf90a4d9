// WAV files: RIFF/WAVE, PCM, 16-bit, one channel; whole in memory, or header and sample blocks
// apart for a file written as the sound is made.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrope::playback {

inline constexpr size_t kWavHeaderBytes = 44;

// The longest sound a WAV file's 32-bit sizes can say, in 16-bit samples.
inline constexpr int64_t kLongestWav16 = (0xFFFFFFFFll - 36) / 2;

// The header of a 16-bit mono WAV file of `sampleCount` samples (at most kLongestWav16).
std::vector<uint8_t> Wav16Header(int64_t sampleCount, int rate);

// A sample (full scale ±1, clipped beyond it) as a 16-bit one.
inline int16_t Pcm16Sample(float sample) {
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// Appends the samples (full scale ±1, clipped beyond it) as 16-bit little-endian PCM.
void AppendPcm16(const float* samples, size_t count, std::vector<uint8_t>& bytes);

// The bytes of a 16-bit mono WAV file of the samples.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate);

}  // namespace voxtrope::playback
