// pYIN pitch tracking (Mauch & Dixon, "pYIN: a fundamental frequency estimator using probabilistic
// threshold distributions", ICASSP 2014), fed one 1/60 s frame at a time and decoded at the end.
// Per frame: the YIN difference function (de Cheveigné & Kawahara, JASA 2002) over 23 ms through an
// FFT, its cumulative mean normalised form, and pitch candidates weighted by a Beta(2, 34/3) prior
// over 100 thresholds (the authors' default, mean 0.15); a trough with a far deeper one at twice its
// lag (a formant near 2 f0 lifting the second harmonic) passes its weight on, and one with a
// near-equal trough there shares it; each candidate is weighted by how periodic the frame's own
// middle 11.6 ms is at its lag, so voiced runs end where the voice does. Decoding: Viterbi over an
// HMM of 20-cent pitch bins, each voiced and unvoiced, with triangular pitch steps up to ±720 cents
// a frame and a 0.99 chance of keeping the voicing; the decoded pitch is the candidate in the
// chosen bin, refined by parabolic interpolation and moved to the frame's own time.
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

// Moves each voiced frame's pitch (track[k], Hz; frame k centred at (k + 0.5) · hop samples) to the
// period of the samples around the frame's own time: the least centred difference (each sample
// half a lag before the time against the one half a lag after, over 3 periods but at least a
// frame) within 10 % of it.
// A gap of up to 3 unvoiced frames between voiced runs becomes voiced where its middle is periodic
// near the line between the runs' ends: a portamento too fast for the tracker's window.
void RefineAtFrameCentres(const std::vector<float>& samples, int rate, int hop, std::vector<double>& track);

}  // namespace voxtrope::analyser
