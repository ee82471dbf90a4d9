// pYIN pitch tracking (Mauch & Dixon, "pYIN: a fundamental frequency estimator using probabilistic
// threshold distributions", ICASSP 2014), fed one 1/60 s frame at a time and decoded at the end.
// Per frame: the YIN difference function through an FFT, its cumulative mean normalised form, and
// pitch candidates weighted by a Beta(2, 34/3) prior over 100 thresholds (the authors' default,
// mean 0.15). Decoding: Viterbi over an HMM of 20-cent pitch bins, each voiced and unvoiced, with
// triangular pitch transitions and a 0.99 chance of keeping the voicing; the decoded pitch is the
// candidate in the chosen bin, refined by parabolic interpolation of the difference function.
#pragma once

#include <memory>
#include <vector>

namespace voxtrope::analyser {

// The pitches a voice may have, in Hz; 20 ≤ low < high ≤ 4000.
struct PitchRange {
    double low = 55;
    double high = 1000;
};

class PitchTracker {
public:
    // `hop`: samples between the centres of successive frames.
    PitchTracker(int rate, int hop, PitchRange range, int expectedFrames);
    ~PitchTracker();
    PitchTracker(const PitchTracker&) = delete;
    PitchTracker& operator=(const PitchTracker&) = delete;

    // Samples a frame's window holds, centred on the frame's time.
    int windowLength() const;

    // Analyses one frame. `window` holds windowLength() samples; a quiet frame (silence) gets no
    // pitch candidates.
    void addFrame(const float* window, bool quiet);

    // The track: f0 in Hz for every frame added, 0 where the voice is unvoiced.
    std::vector<double> decode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace voxtrope::analyser
