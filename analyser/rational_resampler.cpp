#include "rational_resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace voxtrope::analyser {
namespace {

constexpr int64_t kMostPhases = 1024;
constexpr double kZeroCrossings = 32;  // of the filter's sinc on either side
constexpr double kKaiserBeta = 9;      // about 90 dB of stopband
constexpr double kPassShare = 0.94;    // the cutoff, as a share of the lower Nyquist frequency

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); }

// The modified Bessel function I0 by its power series Σ ((x/2)^k / k!)², which for the window's
// arguments (0 … kKaiserBeta) has converged to double precision within 40 terms.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

RationalResampler::RationalResampler(int from, int to) {
    const int64_t divisor = std::gcd(static_cast<int64_t>(from), static_cast<int64_t>(to));
    up_ = to / divisor;
    down_ = from / divisor;
    if (up_ > kMostPhases) return;
    phases_ = static_cast<int>(up_);
    // The cutoff in cycles per input sample, below the output's Nyquist frequency when going down.
    const double cutoff = 0.5 * kPassShare * std::min(1.0, static_cast<double>(up_) / static_cast<double>(down_));
    const double reach = kZeroCrossings / (2.0 * cutoff);  // input samples either side
    before_ = static_cast<int>(std::ceil(reach)) - 1;
    taps_ = (before_ + 1 + static_cast<int>(std::ceil(reach)) + 7) / 8 * 8;
    coefficients_.assign(static_cast<size_t>(phases_) * taps_, 0.0f);
    const double window = BesselI0(kKaiserBeta);
    std::vector<double> phase(taps_);
    for (int p = 0; p < phases_; ++p) {
        const double offset = static_cast<double>(p) / static_cast<double>(up_);  // position past its sample
        double sum = 0;
        for (int t = 0; t < taps_; ++t) {
            const double u = (t - before_) - offset;  // input sample minus position
            const double r = u / reach;
            phase[t] = std::abs(r) >= 1.0 ? 0.0
                                          : 2.0 * cutoff * Sinc(2.0 * cutoff * u) *
                                                BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / window;
            sum += phase[t];
        }
        // Each phase passes a constant unchanged.
        for (int t = 0; t < taps_; ++t) coefficients_[static_cast<size_t>(p) * taps_ + t] = static_cast<float>(phase[t] / sum);
    }
}

void RationalResampler::run(const float* input, int64_t length, float* output, int64_t count) const {
    // The input with silence around it, so that every dot product reads inside.
    const int64_t margin = taps_;
    std::vector<float> padded(static_cast<size_t>(length + 2 * margin), 0.0f);
    std::copy(input, input + length, padded.begin() + margin);
    for (int64_t j = 0; j < count; ++j) {
        const int64_t position = j * down_;
        const int64_t at = position / up_ - before_ + margin;  // the first tap's sample in `padded`
        const int64_t p = position % up_;
        float value = 0.0f;
        if (at >= 0 && at + taps_ <= static_cast<int64_t>(padded.size())) {
            const float* x = padded.data() + at;
            const float* c = coefficients_.data() + p * taps_;
            float lanes[8] = {};
            for (int t = 0; t < taps_; t += 8) {
                for (int l = 0; l < 8; ++l) lanes[l] += c[t + l] * x[t + l];
            }
            value = ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
        }
        output[j] = value;
    }
}

}  // namespace voxtrope::analyser
