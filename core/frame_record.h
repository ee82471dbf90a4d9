// The frame file's record, the one definition the converter, the analyser and the pictures share:
// a headerless run of 16-byte little-endian records, one per 1/60 s frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace voxtrope {

inline constexpr int kRecordSize = 16;
inline constexpr int kFramesPerSecond = 60;
inline constexpr int32_t kMaxFrames = 18000;  // 5 minutes; one more is refused
// The longest file that holds no more than kMaxFrames records: 288,015 bytes (a last partial
// record of up to 15 bytes is ignored). Anything longer is refused before it is read.
inline constexpr uint64_t kLongestFrameFile = uint64_t{kMaxFrames} * kRecordSize + (kRecordSize - 1);

// Field offsets within a record as stored in the file.
inline constexpr int kRegisterWordAt = 0;   // u16: three packed register values (fm::VoiceWord)
inline constexpr int kFrequencyWordAt = 4;  // u16: half the sounding frequency in Hz; 0 = no pitch
inline constexpr int kAmplitudeAt = 8;      // u16 loudness on any scale; every other byte is 0

// A record's fields.
struct FrameRecord {
    uint16_t registerWord = 0;   // bits 0-3 MULT, 4-9 TL, 10-14 wave and feedback; bit 15 unused
    uint16_t frequencyWord = 0;  // half the frequency in Hz (2-131070 Hz); 0 where there is no pitch
    uint16_t amplitude = 0;      // 0-65535, any scale
};

inline uint16_t LoadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

inline void StoreU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The fields of the record at `bytes` (16 bytes).
inline FrameRecord DecodeFrameRecord(const uint8_t* bytes) {
    return {LoadU16(bytes + kRegisterWordAt), LoadU16(bytes + kFrequencyWordAt), LoadU16(bytes + kAmplitudeAt)};
}

// Writes the record's 16 bytes at `bytes`, the unused ones 0.
inline void EncodeFrameRecord(const FrameRecord& record, uint8_t* bytes) {
    for (int i = 0; i < kRecordSize; ++i) bytes[i] = 0;
    StoreU16(bytes + kRegisterWordAt, record.registerWord);
    StoreU16(bytes + kFrequencyWordAt, record.frequencyWord);
    StoreU16(bytes + kAmplitudeAt, record.amplitude);
}

// The records of a frame file's bytes, in order (a last partial record is ignored): the one
// decoder of frame files, for the converter's note mode, the studio and the roll.
std::vector<FrameRecord> DecodeFrames(std::span<const uint8_t> bytes);

// The frame file's bytes of the records, kRecordSize each: into `bytes`, which holds
// records.size() × kRecordSize bytes, or as a new buffer.
void EncodeFrames(std::span<const FrameRecord> records, uint8_t* bytes);
std::vector<uint8_t> EncodeFrames(std::span<const FrameRecord> records);

}  // namespace voxtrope
