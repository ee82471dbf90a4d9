// The harmonic spectrum of every register word the analyser may choose, for the exhaustive timbre
// search: every distinct multiple, total level, feedback and half-sine choice (timbre_spectra.h
// says how each spectrum is found), and the highest pitch at which the chip plays it as tabulated
// (chip_agreement.h). The levels are computed when the analyser is built and stored
// in the program, so a process only unpacks them (a few milliseconds) before reading audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "timbre_spectra.h"

namespace voxtrope::analyser {

// The levels are kept as 16-bit steps of kStoredLevelStep dB (0.0006 dB) below 0 dB.
inline constexpr double kStoredLevelStep = kSpectrumFloorDb / 65535.0;
uint16_t StoredLevel(float levelDb);

struct TimbreTable {
    std::vector<uint16_t> words;  // the candidates' register words
    // The levels, steps()[k · size + s] for harmonic k + 1 of candidate s, then one row of each
    // candidate's highest pitch in Hz (0: none): those stored in the program, or `computed` where
    // the table was computed here.
    const uint16_t* stored = nullptr;
    std::vector<uint16_t> computed;

    int size() const { return static_cast<int>(words.size()); }
    const uint16_t* steps() const { return stored != nullptr ? stored : computed.data(); }
    // The highest note frequency (Hz) at which candidate s may be chosen.
    uint16_t highestPitch(int s) const {
        return steps()[static_cast<std::size_t>(kTableHarmonics) * words.size() + static_cast<std::size_t>(s)];
    }
    // Harmonic k + 1 of candidate s in dB, −kSpectrumFloorDb … 0.
    double level(int k, int s) const {
        return -static_cast<double>(steps()[static_cast<std::size_t>(k) * words.size() + static_cast<std::size_t>(s)]) *
               kStoredLevelStep;
    }
};

// Every distinct register word that sounds at the note's pitch: the MULT codes 11, 13 and 15 sound
// as 10, 12 and 14, and MULT 0 (factor ½) an octave low, so they are left out: 12 × 64 × 32 =
// 24,576 candidates, in groups of 32 wave and feedback values.
std::vector<uint16_t> TableWords();

// The table from the levels stored in the program.
TimbreTable BuildTimbreTable();

// The 16-bit values the table holds for `size` words: levels, then highest pitches.
inline constexpr std::size_t TableValueCount(std::size_t size) { return (kTableHarmonics + 1) * size; }

// The table computed now (some seconds on two threads), as the stored one was.
TimbreTable ComputeTimbreTable();


}  // namespace voxtrope::analyser
