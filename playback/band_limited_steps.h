// A chip's staircase brought to the output rate without images: each step of its level is added as
// a band-limited step (T. Stilson and J. Smith, "Alias-free digital synthesis of classic analog
// waveforms", ICMC 1996), so the cost goes with the steps, not with a filter run at every sample.
// Several voices of one chip can add their steps into the same instance.
#pragma once

#include <array>
#include <cstdint>

namespace voxtrope::playback {

class BandLimitedSteps {
public:
    // The kernel spans this many output samples (a multiple of 8, for the vector lanes); the
    // output lags the steps by half of it.
    static constexpr int kSpan = 56;

    // A step of the level by `delta` at `offset` (0-1) of the way through the current sample.
    void add(int delta, double offset);
    // The current sample (the level's units, band-limited), moving on to the next.
    double take() {
        const double sample = level_ + residual_[at_];
        residual_[at_] = 0;
        if (++at_ == kChunk) restart();
        return sample;
    }

    bool operator==(const BandLimitedSteps&) const = default;

private:
    static constexpr int kChunk = 200;  // samples taken before the pending ones move to the front

    void restart();

    int64_t level_ = 0;  // the sum of every delta added: the level once the steps' ringing is over
    // residual_[at_ + j]: the band-limited steps' difference from level_ j samples from now.
    std::array<float, kChunk + kSpan> residual_{};
    int at_ = 0;
};

}  // namespace voxtrope::playback
