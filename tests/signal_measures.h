// Measures the tests take of rendered samples: the frequency of a periodic signal from its rising
// zero crossings, and the RMS level of a stretch.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace voxtrope::test {

// The frequency (Hz at `rate`) from the rising zero crossings, linearly interpolated, between
// samples `from` and `to`; 0 without two crossings.
inline double ZeroCrossingFrequency(const std::vector<float>& samples, int64_t from, int64_t to, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (int64_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double Rms(const std::vector<float>& samples, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace voxtrope::test
