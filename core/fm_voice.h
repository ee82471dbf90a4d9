// The FM voice Voxtrope sings with, shared by the analyser (which fits a frame's register word to a
// recording) and the renderer (which plays it): the YM2413 user instrument, two operators, whose
// registers 0x00, 0x02 and 0x03 come from the frame's register word and whose other registers are
// fixed here. Facts from the YM2413 application manual (register map §II-7, MULT Table III-1, TL
// Table III-3, feedback Table III-6) and the die-level operator model of Nuked-OPLL (phase
// modulation input = 2 × modulator output in 1/1024 cycle; feedback = mean of the modulator's two
// previous outputs shifted right by 7 − FB).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace voxtrope::fm {

// The register word of a frame record: three register values packed in 15 bits.
struct VoiceWord {
    uint8_t modulatorMultiple;  // MULT code 0-15 (register 0x00 bits 3-0); the factor is kMultipleFactor
    uint8_t totalLevel;         // modulator TL 0-63, 0.75 dB steps, 0 = deepest modulation (register 0x02)
    uint8_t waveFeedback;       // register 0x03 bits 4-0: bit 4 carrier half-sine (DC), bit 3 modulator
                                // half-sine (DM), bits 2-0 feedback FB 0-7
};

inline constexpr VoiceWord UnpackWord(uint16_t word) {
    return {static_cast<uint8_t>(word & 0x0F), static_cast<uint8_t>((word >> 4) & 0x3F),
            static_cast<uint8_t>((word >> 10) & 0x1F)};
}
inline constexpr uint16_t PackWord(const VoiceWord& voice) {
    return static_cast<uint16_t>((voice.modulatorMultiple & 0x0F) | (voice.totalLevel & 0x3F) << 4 |
                                 (voice.waveFeedback & 0x1F) << 10);
}
inline constexpr int Feedback(const VoiceWord& voice) { return voice.waveFeedback & 7; }
inline constexpr bool ModulatorHalfSine(const VoiceWord& voice) { return (voice.waveFeedback & 0x08) != 0; }
inline constexpr bool CarrierHalfSine(const VoiceWord& voice) { return (voice.waveFeedback & 0x10) != 0; }

// The frequency factor of each MULT code (codes 11, 13 and 15 repeat 10, 12 and 14).
inline constexpr std::array<double, 16> kMultipleFactor = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};

// The carrier's factor: MULT 1, so a note's pitch is the carrier's frequency.
inline constexpr int kCarrierMultipleCode = 1;

// The instrument registers the frame does not carry, written once before the first note:
// 0x01 carrier: AM 0, VIB 0, EG-TYP 1 (sustained), KSR 0, MULT 1.
// 0x04 / 0x05 modulator / carrier: AR 15 (instant attack), DR 0 (no decay).
// 0x06 modulator: SL 0, RR 0 (its envelope freezes at key-off anyway).
// 0x07 carrier: SL 0, RR 15 (a rest silences the note at once).
// Register 0x00 always has EG-TYP 1: the frame's value + 0x20, as the MML's y0 value already is.
inline constexpr uint8_t kCarrierRegister01 = 0x21;
inline constexpr uint8_t kAttackDecay04 = 0xF0;
inline constexpr uint8_t kAttackDecay05 = 0xF0;
inline constexpr uint8_t kSustainRelease06 = 0x00;
inline constexpr uint8_t kSustainRelease07 = 0x0F;

// The peak phase deviation the modulator gives the carrier at total level TL, in radians:
// 2π · 4084/1024 · 2^(−TL/8) = 25.06 · 2^(−TL/8) (about 8π at TL 0).
inline double ModulationIndex(int totalLevel) { return 2.0 * M_PI * 4084.0 / 1024.0 * std::exp2(-totalLevel / 8.0); }

// The modulator's output amplitude relative to full scale at total level TL (0.75 dB steps).
inline double ModulatorLevel(int totalLevel) { return std::exp2(-totalLevel / 8.0); }

// The peak phase deviation of the modulator's feedback onto itself at full level, in radians:
// 4π / 2^(7 − FB) for FB 1-7 (π/16 … 4π), 0 for FB 0. It scales with ModulatorLevel.
inline double FeedbackIndex(int feedback) { return feedback == 0 ? 0.0 : 4.0 * M_PI / std::exp2(7 - feedback); }

// The carrier's attenuation for MML volume V0-V15: 3 dB per step, V15 loudest (VOL = 15 − V).
inline constexpr int CarrierVolumeRegister(int mmlVolume) { return 15 - mmlVolume; }

}  // namespace voxtrope::fm
