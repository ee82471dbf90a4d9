// The harmonic spectrum of a register word: the FM voice of fm_voice.h with the carrier at the
// note's pitch. Words without feedback and with sine waves use the closed form of two-operator
// phase modulation (Chowning 1973): sin(ωt + β sin(mωt)) = Σ_n J_n(β) sin((1 + n m)ωt), negative
// frequencies folded with their sign inverted. Feedback and half-sine words are tabulated by running
// the same voice numerically over a whole period and taking its DFT. Computed when the analyser is
// built (timbre_table_generator) and by the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::analyser {

inline constexpr int kTableHarmonics = 96;    // harmonics 1 … 96 (5 kHz at 52 Hz)
inline constexpr float kSpectrumFloorDb = 40;  // both spectra are floored this far below their maximum

// The linear harmonic amplitudes 1 … count of one register word, relative to no particular scale.
std::vector<double> CandidateHarmonics(uint16_t word, int count);

// The same from the numerical model, also for words that have a closed form (tests compare them).
std::vector<double> SimulatedCandidateHarmonics(uint16_t word, int count);

// The levels of harmonics 1 … kTableHarmonics of each word in dB below its strongest harmonic,
// floored at −kSpectrumFloorDb: levels[k · size + s] for harmonic k + 1 of words[s]. `words` comes
// in groups of 32 wave and feedback values of one multiple and total level (TableWords()), the
// carrier half-sine ones as the second 16. Runs on two threads (about a second).
std::vector<float> ComputeTableLevels(const std::vector<uint16_t>& words);

}  // namespace voxtrope::analyser
