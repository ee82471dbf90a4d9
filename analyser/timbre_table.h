// The harmonic spectrum of every register word the analyser may choose, for the exhaustive timbre
// search: the FM voice of fm_voice.h with the carrier at the note's pitch, a modulator of each
// distinct multiple, each total level, feedback and half-sine choice. Words without feedback and
// with sine waves use the closed form of two-operator phase modulation (Chowning 1973):
// sin(ωt + β sin(mωt)) = Σ_n J_n(β) sin((1 + n m)ωt), negative frequencies folded with their sign
// inverted. Feedback and half-sine words are tabulated by running the same voice numerically over a
// whole period and taking its DFT. Levels are in dB below each word's strongest harmonic, floored.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::analyser {

inline constexpr int kTableHarmonics = 96;    // harmonics 1 … 96 (5 kHz at 52 Hz)
inline constexpr float kSpectrumFloorDb = 40;  // both spectra are floored this far below their maximum

struct TimbreTable {
    std::vector<uint16_t> words;  // the candidates' register words
    // levels[k · size + s]: harmonic k + 1 of candidate s in dB, −kSpectrumFloorDb … 0.
    std::vector<float> levels;
    // Running sums over the first k + 1 harmonics, same layout: Σ level and Σ level².
    std::vector<float> levelSums, squareSums;

    int size() const { return static_cast<int>(words.size()); }
};

// Builds the table for every distinct register word that sounds at the note's pitch: the MULT codes
// 11, 13 and 15 sound as 10, 12 and 14, and MULT 0 (factor ½) an octave low, so they are left out:
// 12 × 64 × 32 = 24,576 candidates.
TimbreTable BuildTimbreTable();

// The linear harmonic amplitudes 1 … count of one register word, relative to no particular scale;
// the table's levels are these in dB. Exposed for tests.
std::vector<double> CandidateHarmonics(uint16_t word, int count);

// The same from the numerical model, also for words that have a closed form (tests compare them).
std::vector<double> SimulatedCandidateHarmonics(uint16_t word, int count);

}  // namespace voxtrope::analyser
