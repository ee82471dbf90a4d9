// Where the timbre table speaks for the chip. The table holds each word's spectrum as the ideal
// two-operator voice makes it, at any pitch. The chip's own spectrum of a word moves with the
// note's pitch: the modulator runs one sample behind the carrier, which turns the phases of its
// sidebands (where two nearly cancel, harmonic 1 of MULT 2 TL 24 rises from −35.7 dB to −32.6 dB
// at 220 Hz and −28.6 dB at 388 Hz); sidebands past half the chip's sample rate fold back onto
// the harmonics; strong feedback is chaotic. So each word carries the highest pitch up to which
// the die-level model (fm_operator.h) agrees with the table within kAgreementDb on harmonics 1 …
// kAgreementHarmonics, and the fit chooses no word above its pitch.
#pragma once

#include <cstdint>
#include <vector>

namespace voxtrope::analyser {

inline constexpr double kAgreementDb = 3;       // largest difference allowed …
inline constexpr int kAgreementHarmonics = 8;   // … on these harmonics, both spectra floored at
                                                // kSpectrumFloorDb below their strongest harmonic

// The pitches checked, a fifth and a fourth apart by turns: carrier phase increments of 2^k and
// 3 · 2^k per chip sample (one or three periods a whole number of samples, so that folded
// sidebands land on harmonics), 512 … 16384: 48.6 Hz … 1554 Hz.
inline constexpr int kCheckedIncrements[] = {512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384};

// The pitch of carrier phase increment `increment` in Hz (f = increment · fs / 2^19).
double IncrementPitch(int increment);

// The linear harmonic amplitudes 1 … count of a word as the die-level model plays it at carrier
// phase increment `increment` (2^k or 3 · 2^k, 16 … 16384; count below half the samples of a
// period). Feedback words run a few windows first to settle and are averaged over three windows
// where feedback is strong (FB ≥ 5).
std::vector<double> ChipHarmonics(uint16_t word, int increment, int count);

// The highest pitch checked (Hz, rounded down) at which the word and every lower pitch checked
// agree with the table; 0 where even the lowest does not, 65535 where all do.
uint16_t HighestAgreeingPitch(uint16_t word);

// The same for every word, on two threads.
std::vector<uint16_t> HighestAgreeingPitches(const std::vector<uint16_t>& words);

}  // namespace voxtrope::analyser
