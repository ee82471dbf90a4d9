/*
 * Builds a WAV file as bytes appended to a vector, either whole or as a header and sample blocks
 * made apart. Every number goes through one helper that fixes its byte order, and the encoder
 * writes the header first because the samples are simply added behind it.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace voxtrope::playback {
namespace {

void PutNumber(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    // Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes is written 34 12.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& bytes, const char* four) { bytes.insert(bytes.end(), four, four + 4); }

}  // namespace

std::vector<uint8_t> Wav16Header(int64_t sampleCount, int rate) {
    // The clamp keeps both sizes within 32 bits: at most 2147483629 samples make 4294967258 data
    // bytes, and the 36 added below still fit. A negative count gives 0.
    const auto dataBytes = static_cast<uint32_t>(std::clamp<int64_t>(sampleCount, 0, kLongestWav16) * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(kWavHeaderBytes);
    PutText(bytes, "RIFF");
    PutNumber(bytes, 36 + dataBytes, 4);
    PutText(bytes, "WAVE");
    PutText(bytes, "fmt ");
    PutNumber(bytes, 16, 4);                               // chunk size
    PutNumber(bytes, 1, 2);                                // PCM
    PutNumber(bytes, 1, 2);                                // one channel
    PutNumber(bytes, static_cast<uint32_t>(rate), 4);
    PutNumber(bytes, static_cast<uint32_t>(rate) * 2, 4);  // bytes a second
    PutNumber(bytes, 2, 2);                                // bytes a frame
    PutNumber(bytes, 16, 2);                               // bits a sample
    PutText(bytes, "data");
    PutNumber(bytes, dataBytes, 4);
    return bytes;
}

void AppendPcm16(const float* samples, size_t count, std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < count; ++i) {
        // A negative sample keeps its two's complement bits: -32767 is 0x8001, written 01 80.
        PutNumber(bytes, static_cast<uint16_t>(Pcm16Sample(samples[i])), 2);
    }
}

std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> bytes = Wav16Header(static_cast<int64_t>(samples.size()), rate);
    bytes.reserve(kWavHeaderBytes + samples.size() * 2);
    AppendPcm16(samples.data(), samples.size(), bytes);
    return bytes;
}

}  // namespace voxtrope::playback
