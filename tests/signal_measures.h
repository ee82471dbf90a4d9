// Measures the tests take of rendered samples: the frequency of a periodic signal from its rising
// zero crossings, the RMS level of a stretch, a magnitude spectrum, and the strongest line off a
// held note's harmonics.
#pragma once

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace voxtrope::test {

// The frequency (Hz at `rate`) from the rising zero crossings, linearly interpolated, between
// samples `from` and `to`; 0 without two crossings. A crossing counts only after the signal has
// been below a tenth of the stretch's peak, so that a band-limited step's ringing about zero (the
// SCC's sine holds 0 for a whole step) is not taken for more periods.
inline double ZeroCrossingFrequency(const std::vector<float>& samples, int64_t from, int64_t to, int rate) {
    float peak = 0;
    for (int64_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
    const float low = -0.1f * peak;
    double first = -1, last = -1;
    int crossings = 0;
    bool armed = false;
    for (int64_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < low) armed = true;
        if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
            armed = false;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double Rms(const std::vector<float>& samples, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The magnitudes of bins 0 … n/2 of the real FFT of `samples` (n even), unscaled.
inline std::vector<double> MagnitudeSpectrum(const std::vector<float>& samples) {
    const int n = static_cast<int>(samples.size());
    kiss_fftr_cfg plan = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<kiss_fft_cpx> bins(static_cast<size_t>(n / 2 + 1));
    kiss_fftr(plan, samples.data(), bins.data());
    kiss_fftr_free(plan);
    std::vector<double> magnitude(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) magnitude[i] = std::hypot(bins[i].r, bins[i].i);
    return magnitude;
}

// The strongest line of a held note's spectrum lying off every harmonic of `frequency` (more than
// 2 % of it and 4 Hz away), in dB below the strongest line of all: a 65536-point spectrum of the
// samples from `from` on (a chip's images, folded at the output rate, land there), windowed by the
// 4-term Blackman-Harris window (sidelobes below -92 dB, its main lobe ±4 bins, 2.7 Hz at 44.1 kHz),
// so that the note's own lines do not leak past the 4 Hz.
inline double SpuriousLineDb(const std::vector<float>& samples, size_t from, double frequency, int rate) {
    constexpr size_t kLength = 65536;
    std::vector<float> window(kLength);
    for (size_t i = 0; i < kLength; ++i) {
        const double x = 2 * M_PI * static_cast<double>(i) / kLength;
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        window[i] = static_cast<float>(samples[from + i] * w);
    }
    const std::vector<double> magnitude = MagnitudeSpectrum(window);
    double peak = 0, spurious = 0;
    for (size_t bin = 4; bin < magnitude.size(); ++bin) {
        const double hz = static_cast<double>(bin) * rate / kLength;
        peak = std::max(peak, magnitude[bin]);
        const double harmonic = hz / frequency;
        if (std::abs(harmonic - std::round(harmonic)) * frequency > 0.02 * frequency + 4) spurious = std::max(spurious, magnitude[bin]);
    }
    return 20 * std::log10(spurious / peak);
}

}  // namespace voxtrope::test
