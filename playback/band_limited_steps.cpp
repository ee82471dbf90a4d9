#include "band_limited_steps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace voxtrope::playback {
namespace {

// The band limit: flat to 0.40 of the output rate, 86 dB down from 0.50 on, so that nothing above
// half the output rate folds back louder than that. A Kaiser-windowed sinc (J. F. Kaiser,
// "Nonrecursive digital filter design using the I0-sinh window function", Proc. IEEE ISCAS 1974):
// cut at 0.45, β = 0.1102 · (86 − 8.7), length (86 − 7.95) / (14.36 · 0.10) + 1 = 55.4 samples.
constexpr double kCutoff = 0.45;  // cycles a sample
constexpr double kBeta = 8.518;
// The step is tabled at this many offsets a sample, and linearly interpolated between them (the
// interpolation's error stays near -100 dB of the step).
constexpr int kPhases = 256;
constexpr int kSpan = BandLimitedSteps::kSpan;

// I0, the modified Bessel function of order 0, by its series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; term > 1e-17 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The band-limited impulse at x samples from the kernel's start (0 ≤ x ≤ kSpan), unnormalised.
double Impulse(double x) {
    const double t = x - kSpan / 2.0, r = t / (kSpan / 2.0);
    const double sinc = t == 0 ? 2 * kCutoff : std::sin(2 * M_PI * kCutoff * t) / (M_PI * t);
    return sinc * BesselI0(kBeta * std::sqrt(std::max(0.0, 1 - r * r))) / BesselI0(kBeta);
}

// row p, tap j: the band-limited step at j + p / kPhases samples after it began (its integral of
// the impulse, Simpson's rule at half the table's spacing), less 1. Rows 0 … kPhases.
const std::vector<float>& StepTable() {
    static const std::vector<float> table = [] {
        std::vector<double> step(static_cast<size_t>(kSpan * kPhases + 1));
        const double h = 1.0 / kPhases;
        double sum = 0;
        for (size_t m = 1; m < step.size(); ++m) {
            const double x = static_cast<double>(m - 1) * h;
            sum += h / 6 * (Impulse(x) + 4 * Impulse(x + h / 2) + Impulse(x + h));
            step[m] = sum;
        }
        std::vector<float> rows(static_cast<size_t>((kPhases + 1) * kSpan));
        for (int p = 0; p <= kPhases; ++p) {
            for (int j = 0; j < kSpan; ++j) {
                const auto m = static_cast<size_t>(j * kPhases + p);
                rows[static_cast<size_t>(p * kSpan + j)] = m < step.size() ? static_cast<float>(step[m] / sum - 1) : 0.0f;
            }
        }
        return rows;
    }();
    return table;
}

// r[j] += d · the step interpolated between rows a and b at f. The table and the pending samples
// never overlap: said, so that the loop is vectorised (eight lanes where the processor has AVX2;
// each lane's operations are the same either way, so are the results).
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void AddStep(float* __restrict r, const float* __restrict a, const float* __restrict b, float d, float f) {
    for (int j = 0; j < kSpan; ++j) r[j] += d * (a[j] + f * (b[j] - a[j]));
}

}  // namespace

void BandLimitedSteps::add(int delta, double offset) {
    // The step is u samples old at the end of the current sample.
    const double u = std::clamp(1 - offset, 0.0, 1.0) * kPhases;
    const int p = std::min(static_cast<int>(u), kPhases - 1);
    const auto f = static_cast<float>(u - p), d = static_cast<float>(delta);
    const float* a = StepTable().data() + static_cast<size_t>(p * kSpan);
    AddStep(residual_.data() + at_, a, a + kSpan, d, f);
    level_ += delta;
}

void BandLimitedSteps::restart() {
    std::copy(residual_.begin() + kChunk, residual_.end(), residual_.begin());
    std::fill(residual_.begin() + kSpan, residual_.end(), 0.0f);
    at_ = 0;
}

}  // namespace voxtrope::playback
