// Recordings with a known answer, synthesised at the analysis rate: harmonic tones following any
// pitch curve, white noise, and noise added at a set signal-to-noise ratio. Shared by the accuracy
// tests and the analyser benchmark.
#pragma once

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace voxtrope::test {

// Samples whose pitch follows f0(t) (Hz at t seconds), harmonics of amplitude 1/k up to 5 kHz, peak
// about `level`.
inline std::vector<float> HarmonicTone(double seconds, int rate, const std::function<double(double)>& f0,
                                       double level = 0.5) {
    const auto length = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(length);
    double phase = 0;  // in cycles of the fundamental
    for (size_t i = 0; i < length; ++i) {
        const double f = f0(static_cast<double>(i) / rate);
        double value = 0;
        for (int k = 1; k * f < 5000; ++k) value += std::sin(2 * M_PI * k * phase) / k;
        samples[i] = static_cast<float>(level * 0.5 * value);
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return samples;
}

inline std::vector<float> WhiteNoise(double seconds, int rate, double deviation, unsigned seed) {
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, deviation);
    for (float& x : samples) x = static_cast<float>(noise(random));
    return samples;
}

// Adds white noise at the given signal-to-noise ratio (dB, by RMS).
inline std::vector<float> WithNoise(std::vector<float> samples, double snrDb, unsigned seed) {
    double power = 0;
    for (float x : samples) power += static_cast<double>(x) * x;
    power /= static_cast<double>(samples.size());
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10.0)));
    for (float& x : samples) x = static_cast<float>(x + noise(random));
    return samples;
}

}  // namespace voxtrope::test
