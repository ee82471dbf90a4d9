// Clocks and pitch formulas of the three sound chips as an MSX drives them. Facts from the YM2413
// application manual (§III-1-6: fsam = φM / 72; F-number and block), the AY-3-8910 data manual
// (tone frequency = clock / (16 · TP)) and the Konami SCC documentation (f = 3,579,545 / (32 · (P + 1))),
// with the MSX clocks (φM = 3,579,545 Hz; the PSG at half of it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fm_operator.h"
#include "mml_dialect.h"

namespace voxtrope::playback {

inline constexpr double kMsxClock = 3579545.0;            // Hz
inline constexpr double kOpllSampleRate = fm::kChipSampleRate;  // 49,715.9 Hz
inline constexpr double kPsgClock = kMsxClock / 2;         // 1,789,772.5 Hz
inline constexpr double kPeriodBase = kPsgClock / 16;      // 111,860.78 Hz: the PSG's f · TP and the SCC's f · (P + 1)
inline constexpr double kA4PeriodMilli = 254.229;          // kPeriodBase / 440, as the converter rounds it

// The frequency of note n (57 = A4 = 440 Hz) raised by `cents`.
inline double NoteFrequency(int note, double cents = 0) {
    return mml::kA4Hz * std::exp2((note - mml::kNoteA4 + cents / 100.0) / 12.0);
}

// F-number and block of a frequency: the lowest block whose F-number fits in 9 bits, the F-number
// rounded (f = F · 2^B · fs / 2^19).
struct FNumber {
    int fnumber;  // 0-511
    int block;    // 0-7
};
inline FNumber FNumberOf(double frequency) {
    for (int block = 0; block < 8; ++block) {
        const double f = std::round(frequency * std::exp2(19 - block) / kOpllSampleRate);
        if (f <= 511) return {static_cast<int>(std::max(0.0, f)), block};
    }
    return {511, 7};
}
inline double FNumberFrequency(const FNumber& f) { return f.fnumber * std::exp2(f.block) * kOpllSampleRate / 524288.0; }

// The 12-bit tone period of the PSG (TP) or of the SCC (P) for a frequency.
inline int PsgPeriodOf(double frequency) {
    return static_cast<int>(std::clamp(std::round(kPeriodBase / frequency), 1.0, 4095.0));
}
inline int SccPeriodOf(double frequency) {
    return static_cast<int>(std::clamp(std::round(kPeriodBase / frequency - 1), 0.0, 4095.0));
}
// The frequency a tone period sounds: the PSG's clock / (16 · TP), a TP of 0 acting as 1; the
// SCC's clock / (32 · (P + 1)).
inline double PsgPeriodFrequency(int period) { return kPeriodBase / std::max(1, period); }
inline double SccPeriodFrequency(int period) { return kPeriodBase / (period + 1); }

// With detune on, PSG and SCC notes carry their period as an offset in eighths of a step from the
// period of 440 Hz (the SCC's counted one lower, so both come out as this).
inline int PeriodOfDetune(int32_t eighths) {
    return static_cast<int>(std::clamp(std::round(kA4PeriodMilli + eighths / 8.0), 0.0, 4095.0));
}

}  // namespace voxtrope::playback
