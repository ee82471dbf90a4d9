/*
 * Converts speech frames to the bytes of a speech file and back, and levels to codes. Encoding and
 * decoding walk the records at the same offsets through the little-endian helpers, so a change to
 * one needs the same change in the other. Decoding settles header, count and length before it
 * touches a record.
 */
#include "speech_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace voxtrope::speech {
namespace {

void StoreU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t LoadU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

uint16_t LevelCode(double level) {
    // Written as a negated test so that NaN also ends here instead of reaching the logarithm.
    if (!(level > 0)) return kSilentLevel;
    const double code = std::round(-2000.0 * std::log10(level));
    // Half of full scale gives 602. The upper clamp stops a very faint level from taking the code
    // that means silence.
    return static_cast<uint16_t>(std::clamp(code, 0.0, static_cast<double>(kSilentLevel - 1)));
}

double LevelOf(uint16_t code) { return code == kSilentLevel ? 0.0 : std::pow(10.0, -code / 2000.0); }

std::vector<uint8_t> EncodeSpeechFile(const std::vector<SpeechFrame>& frames) {
    std::vector<uint8_t> bytes(kHeaderBytes + frames.size() * kRecordBytes, 0);
    std::memcpy(bytes.data(), kMagic, 4);
    StoreU16(bytes.data() + 4, kVersion);
    StoreU16(bytes.data() + 6, kHeaderBytes);
    StoreU16(bytes.data() + 8, kHarmonics);
    StoreU16(bytes.data() + 10, kRecordBytes);
    StoreU32(bytes.data() + 12, static_cast<uint32_t>(frames.size()));
    uint8_t* at = bytes.data() + kHeaderBytes;
    for (const SpeechFrame& frame : frames) {
        StoreU16(at, frame.pitch);
        StoreU16(at + 2, frame.loudness);
        StoreU16(at + 4, frame.noise);
        StoreU16(at + 6, frame.noiseCentre);
        for (int k = 0; k < kHarmonics; ++k) StoreU16(at + 8 + 2 * k, frame.harmonics[k]);
        at += kRecordBytes;
    }
    return bytes;
}

SpeechFileFault DecodeSpeechFile(const uint8_t* bytes, size_t size, std::vector<SpeechFrame>& frames) {
    frames.clear();
    if (size < kHeaderBytes || std::memcmp(bytes, kMagic, 4) != 0) return SpeechFileFault::NotSpeechFile;
    if (LoadU16(bytes + 4) != kVersion) return SpeechFileFault::OtherVersion;
    if (LoadU16(bytes + 6) != kHeaderBytes || LoadU16(bytes + 8) != kHarmonics || LoadU16(bytes + 10) != kRecordBytes) {
        return SpeechFileFault::OtherLayout;
    }
    const uint32_t count = LoadU32(bytes + 12);
    if (count == 0 || count > static_cast<uint32_t>(kMaxFrames)) return SpeechFileFault::FrameCount;
    // Two frames need exactly 16 + 2 × 68 = 152 bytes. This equality is what keeps the unchecked
    // loads below inside the buffer.
    if (size != kHeaderBytes + uint64_t{count} * kRecordBytes) return SpeechFileFault::LengthMismatch;
    // Filled apart from the caller's vector, so a bad pitch in a late record still leaves `frames`
    // empty.
    std::vector<SpeechFrame> read(count);
    const uint8_t* at = bytes + kHeaderBytes;
    for (SpeechFrame& frame : read) {
        frame.pitch = LoadU16(at);
        if (frame.pitch > kHighestPitch) return SpeechFileFault::PitchOutside;
        frame.loudness = LoadU16(at + 2);
        frame.noise = LoadU16(at + 4);
        frame.noiseCentre = LoadU16(at + 6);
        for (int k = 0; k < kHarmonics; ++k) frame.harmonics[k] = LoadU16(at + 8 + 2 * k);
        at += kRecordBytes;
    }
    frames = std::move(read);
    return SpeechFileFault::None;
}

std::string SpeechFilePath(const std::string& frameFile) {
    const size_t slash = frameFile.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = frameFile.rfind('.');
    // A dot inside a folder name or at the start of the file name begins no extension: "a.b/voice"
    // becomes "a.b/voice.speech", ".bin" becomes ".bin.speech".
    if (dot == std::string::npos || dot <= nameAt) return frameFile + ".speech";
    return frameFile.substr(0, dot) + ".speech";
}

}  // namespace voxtrope::speech
