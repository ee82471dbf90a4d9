// Chooses a register word per frame: for every voiced frame the RMS log-spectral distance (dB)
// between the voice's harmonics and each candidate of the timbre table, with a free gain (the
// loudness is carried separately), both spectra floored 40 dB below their maximum, among the
// candidates the chip plays as tabulated at the frame's pitch (chip_agreement.h); then dynamic
// programming over the frames with a cost for every change of word, so that the word changes only
// where the sound does. Unvoiced frames keep the word before them.
#pragma once

#include <cstdint>
#include <vector>

#include "timbre_table.h"

namespace voxtrope::analyser {

// The cost of one change of word, in dB·frames: a change pays when it improves the fit by 1 dB
// over this many frames.
inline constexpr float kDefaultChangeCost = 20;

class TimbreFitter {
public:
    TimbreFitter(const TimbreTable& table, float changeCost);

    // One frame: its pitch (Hz) and the linear amplitudes of its harmonics 1 … count (count 0: an
    // unvoiced frame).
    void addFrame(double frequency, const float* harmonics, int count);

    // The chosen word of every frame added. Frames before the first voiced one take its word; a
    // recording without a voiced frame gets `fallback` throughout.
    std::vector<uint16_t> decode(uint16_t fallback);

private:
    // Voiced frames wait in a batch so that each block of the table, once in the cache, serves all
    // of them: the distances are a matrix product of the table with the frames' levels.
    static constexpr int kBatch = 32;
    struct Pending {
        float levels[kTableHarmonics];  // dB below the frame's strongest harmonic, floored
        int count;
        float sum, squares;             // Σ levels, Σ levels²
        double frequency;               // Hz
    };
    void flush();
    void step(const float* distance);

    const TimbreTable& table_;
    float changeCost_;
    std::vector<Pending> pending_;
    std::vector<float> distances_;    // kBatch rows of the table's size
    std::vector<float> score_;        // best path cost ending in each candidate
    float lowest_ = 0;                // the smallest of score_, at bestIndex_
    int32_t bestIndex_ = 0;
    std::vector<uint8_t> stayBits_;   // per voiced frame after the first: candidate kept its word
    std::vector<int32_t> bestBefore_; // per voiced frame after the first: the best candidate before it
    std::vector<int32_t> voicedIndex_;  // per frame: its index among voiced frames, or −1
    int voicedCount_ = 0;
    int stepped_ = 0;  // voiced frames through the dynamic programming
};

}  // namespace voxtrope::analyser
