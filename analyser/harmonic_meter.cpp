/*
 * Windows a block of samples, transforms it once, then searches the spectrum around each multiple
 * of the pitch. The constructor prepares the plan, window and buffers; each measurement overwrites
 * those buffers, so one meter cannot serve two threads at once.
 */
#include "harmonic_meter.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace voxtrope::analyser {
namespace {
constexpr int kLength = 4096;
}

struct HarmonicMeter::Impl {
    int rate;
    kiss_fftr_cfg plan;
    std::vector<float> window, samples;
    std::vector<kiss_fft_cpx> spectrum;
    std::vector<float> magnitude;
};

HarmonicMeter::HarmonicMeter(int rate) : impl_(std::make_unique<Impl>()) {
    impl_->rate = rate;
    impl_->plan = kiss_fftr_alloc(kLength, 0, nullptr, nullptr);
    impl_->window.resize(kLength);
    // The weights sum to 2048 and nothing rescales the result, so a sine of amplitude A on a bin
    // centre reads about 1024 A.
    for (int i = 0; i < kLength; ++i) impl_->window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / kLength));
    impl_->samples.resize(kLength);
    impl_->spectrum.resize(kLength / 2 + 1);
    impl_->magnitude.resize(kLength / 2 + 1);
}

HarmonicMeter::~HarmonicMeter() { kiss_fftr_free(impl_->plan); }

int HarmonicMeter::windowLength() const { return kLength; }

void HarmonicMeter::measure(const float* window, double f0, int count, float* amplitudes) {
    Impl& m = *impl_;
    for (int i = 0; i < kLength; ++i) m.samples[i] = window[i] * m.window[i];
    kiss_fftr(m.plan, m.samples.data(), m.spectrum.data());
    const double binsPerHz = static_cast<double>(kLength) / m.rate;
    // Magnitudes only as far as the highest harmonic asked for reaches.
    const int top = std::min(kLength / 2, static_cast<int>(std::ceil((count + 0.25) * f0 * binsPerHz)) + 1);
    for (int i = 0; i <= top; ++i) {
        const float r = m.spectrum[i].r, im = m.spectrum[i].i;
        m.magnitude[i] = std::sqrt(r * r + im * im);
    }
    for (int k = 1; k <= count; ++k) {
        const double centre = k * f0 * binsPerHz;
        // At 44.1 kHz and 110 Hz, harmonic 1 has centre 10.2 and reach 2.55, so bins 7 to 13 are
        // searched.
        const double reach = 0.25 * f0 * binsPerHz;
        const int lo = static_cast<int>(std::floor(centre - reach));
        const int hi = static_cast<int>(std::ceil(centre + reach));
        float peak = 0;
        // A band touching bin 2048 (half the rate) leaves the harmonic 0, even if its centre lies
        // just below.
        if (hi <= top && hi < kLength / 2) {
            for (int i = std::max(lo, 0); i <= hi; ++i) peak = std::max(peak, m.magnitude[i]);
        }
        amplitudes[k - 1] = peak;
    }
}

}  // namespace voxtrope::analyser
