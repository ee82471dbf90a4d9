// The converter's view of loaded frame records (frame_record.h): the values the analysis unpacks
// and rewrites in place.
#pragma once

#include <cstdint>

#include "fm_voice.h"
#include "frame_record.h"

namespace voxtrope {

inline constexpr int32_t kLoaderExtraBytes = 4096;  // zero bytes loaded behind the records

// Offsets of the values the analysis unpacks in place.
inline constexpr int kReg0ValueAt = 0;  // bits 0-3 of the register word + 32: 32-47
inline constexpr int kReg2ValueAt = 1;  // bits 4-9: 0-63
inline constexpr int kReg3ValueAt = 2;  // bits 10-14: 0-31
// After normalisation bytes 8-11 hold the amplitude as a signed 32-bit value, 0-65535.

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
// The values of FM registers 0x00, 0x02 and 0x03 (y0, y2, y3) a register word stands for.
struct RegisterValues {
    uint8_t value[3];
};
inline RegisterValues RegisterValuesOf(uint16_t word) {
    const fm::VoiceWord voice = fm::UnpackWord(word);
    return {{static_cast<uint8_t>(voice.modulatorMultiple + 0x20), voice.totalLevel, voice.waveFeedback}};
}

inline void UnpackRegisterWord(uint8_t* record) {
    const RegisterValues values = RegisterValuesOf(LoadU16(record + kRegisterWordAt));
    record[kReg0ValueAt] = values.value[0];
    record[kReg2ValueAt] = values.value[1];
    record[kReg3ValueAt] = values.value[2];
}

}  // namespace voxtrope
