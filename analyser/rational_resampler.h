// Resampling by a ratio of two small whole numbers (48 kHz → 44.1 kHz is 147/160): a windowed-sinc
// filter whose coefficients are computed once for each of the ratio's phases, so that an output
// sample is one dot product. The common recording rates take this way; others do not fit it.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::analyser {

class RationalResampler {
public:
    // From `from` Hz to `to` Hz (both positive). usable() is false where the ratio needs more
    // phases than the table holds.
    RationalResampler(int from, int to);
    bool usable() const { return phases_ > 0; }

    // `count` output samples; output sample j stands at input time j · from / to, samples outside
    // the input count as silence. Plain arithmetic in a fixed order: the same samples give the
    // same bytes on every run and machine.
    void run(const float* input, int64_t length, float* output, int64_t count) const;

private:
    int64_t up_ = 0, down_ = 0;  // output sample j is input position j · down_ / up_
    int phases_ = 0;             // up_ when usable
    int taps_ = 0;               // coefficients of a phase, a multiple of 8
    int before_ = 0;             // the first tap stands this many samples before the position's sample
    std::vector<float> coefficients_;  // phase p: taps_ values from coefficients_[p · taps_]
};

}  // namespace voxtrope::analyser
