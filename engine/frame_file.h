// The frame file: a headerless run of 16-byte little-endian records, one per 1/60 s frame,
// and how the loaded records are read and rewritten in place.
#pragma once

#include <cstdint>

namespace voxtrope {

inline constexpr int kRecordSize = 16;
inline constexpr int32_t kMaxFrames = 18000;       // 5 minutes; one more is refused
inline constexpr int32_t kLoaderExtraBytes = 4096;  // zero bytes loaded behind the records
// The longest file that holds no more than kMaxFrames records: 288,015 bytes (a last partial
// record of up to 15 bytes is ignored). Anything longer is refused before it is read.
inline constexpr uint64_t kLongestFrameFile = uint64_t{kMaxFrames} * kRecordSize + (kRecordSize - 1);

// Field offsets within a record as stored in the file.
inline constexpr int kRegisterWordAt = 0;   // u16: three packed register values, bits 0-3, 4-9, 10-14
inline constexpr int kFrequencyWordAt = 4;  // u16: half the sounding frequency in Hz; 0 = no pitch
inline constexpr int kAmplitudeAt = 8;      // u16 loudness on any scale; bytes 10-11 are 0

// Offsets of the values the analysis unpacks in place.
inline constexpr int kReg0ValueAt = 0;  // bits 0-3 of the register word + 32: 32-47
inline constexpr int kReg2ValueAt = 1;  // bits 4-9: 0-63
inline constexpr int kReg3ValueAt = 2;  // bits 10-14: 0-31
// After normalisation bytes 8-11 hold the amplitude as a signed 32-bit value, 0-65535.

inline uint16_t LoadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

inline void StoreI32(uint8_t* at, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits);
    at[1] = static_cast<uint8_t>(bits >> 8);
    at[2] = static_cast<uint8_t>(bits >> 16);
    at[3] = static_cast<uint8_t>(bits >> 24);
}

inline const uint8_t* RecordAt(const uint8_t* records, int32_t frame) { return records + frame * kRecordSize; }
inline uint8_t* RecordAt(uint8_t* records, int32_t frame) { return records + frame * kRecordSize; }

// Replaces bytes 0-2 of a record with the three values packed in its register word.
inline void UnpackRegisterWord(uint8_t* record) {
    const uint16_t word = LoadU16(record + kRegisterWordAt);
    record[kReg0ValueAt] = static_cast<uint8_t>((word & 0x0F) + 0x20);
    record[kReg2ValueAt] = static_cast<uint8_t>((word >> 4) & 0x3F);
    record[kReg3ValueAt] = static_cast<uint8_t>((word >> 10) & 0x1F);
}

}  // namespace voxtrope
