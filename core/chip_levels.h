// How loud the chip models play, set in this one place (the player applies it; the speech converter
// balances the PSG's noise against the SCC's waves by it): each chip's output gain, so that a held
// note at full volume is equally loud on every chip, and the bend the mix of a text's channels takes
// near full scale, so that no sum of channels can go past it or flat-top.
#pragma once

#include <cmath>

namespace voxtrope {

// The RMS of a held note at V15 on every chip, full scale 1: a full-scale square 6 dB down. A sine
// then peaks at 0.71, and one channel of any chip stays below kMixKnee.
inline constexpr double kHeldNoteRms = 0.5;

// Each model's RMS for a held O4A at V15 before its gain, as the models measure (44.1 kHz): FM a
// carrier without modulation (y2,63) 0.7031, the PSG's square 1, the SCC's sine (@00) 0.6591.
inline constexpr double kFmFullRms = 0.7031;
inline constexpr double kPsgFullRms = 1.0;
inline constexpr double kSccFullRms = 0.6591;

// The gains each model's output is multiplied by.
inline constexpr double kFmGain = kHeldNoteRms / kFmFullRms;    // 0.711: its loudest sample 0.711
inline constexpr double kPsgGain = kHeldNoteRms / kPsgFullRms;  // 0.5: tone and noise ±0.5
inline constexpr double kSccGain = kHeldNoteRms / kSccFullRms;  // 0.759: a square of ±128 bytes 0.84 after the band limit

// Below this the channels' sum is left as it is; above it the sum bends towards full scale,
// smoothly (its slope 1 at the knee) and without reaching it: k + (1 − k) · u / (1 + u) with
// u = (|x| − k) / (1 − k). One channel of any chip never reaches it, nor in practice the
// converter's speech texts, whose waves and noise keep within the room below one full-scale wave.
inline constexpr double kMixKnee = 0.875;

inline float MixLimited(float sum) {
    const double size = std::fabs(static_cast<double>(sum));
    if (size <= kMixKnee) return sum;
    const double u = (size - kMixKnee) / (1 - kMixKnee);
    const double bent = kMixKnee + (1 - kMixKnee) * u / (1 + u);
    return static_cast<float>(std::copysign(bent, static_cast<double>(sum)));
}

}  // namespace voxtrope
