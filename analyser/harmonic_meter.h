// Measures the amplitudes of a voiced frame's harmonics: a Hann-windowed FFT of 4096 samples
// (93 ms at 44.1 kHz, resolving harmonics 43 Hz apart) centred on the frame, and for harmonic k the
// largest magnitude within a quarter of the pitch around k · f0.
#pragma once

#include <memory>

namespace voxtrope::analyser {

class HarmonicMeter {
public:
    explicit HarmonicMeter(int rate);
    ~HarmonicMeter();
    HarmonicMeter(const HarmonicMeter&) = delete;
    HarmonicMeter& operator=(const HarmonicMeter&) = delete;

    int windowLength() const;

    // Writes the linear amplitudes of harmonics 1 … count of `f0` (Hz) into `amplitudes`; `window`
    // holds windowLength() samples. Harmonics at or above half the rate are 0.
    void measure(const float* window, double f0, int count, float* amplitudes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace voxtrope::analyser
