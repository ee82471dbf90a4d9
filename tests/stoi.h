// Short-time objective intelligibility (STOI) of a processed recording against the clean one, as
// C. H. Taal, R. C. Hendriks, R. Heusdens and J. Jensen describe it (IEEE TASLP 19(7), 2011). Used
// by bench/speech_bench for the listening figures and checked by tests/stoi_test.cpp.
#pragma once

#include <vector>

namespace voxtrope::test {

// The method's constants, as the paper gives them.
inline constexpr int kStoiRate = 10000;       // Hz: both signals are resampled to it first
inline constexpr int kStoiFrame = 256;        // samples (25.6 ms), Hann-windowed, hop half a frame
inline constexpr int kStoiTransform = 512;    // points of the transform (the frame zero-padded)
inline constexpr int kStoiBands = 15;         // one-third octave bands …
inline constexpr double kStoiLowestCentre = 150;  // … the lowest centred at 150 Hz (the highest at 3.8 kHz)
inline constexpr int kStoiSegment = 30;       // frames of a short-time segment (384 ms)
inline constexpr double kStoiDynamicRange = 40;  // dB: frames this far below the clean's loudest are dropped
inline constexpr double kStoiClipSdr = -15;   // dB: β, the lowest signal-to-distortion ratio a segment keeps

// The index (about 0 to 1, higher = more intelligible) of `degraded` against `clean`, both mono at
// `rate` Hz and already aligned in time; the longer one is cut to the shorter's length. NaN when
// fewer than kStoiSegment frames of the clean signal are within kStoiDynamicRange of its loudest.
double Stoi(const std::vector<float>& clean, const std::vector<float>& degraded, int rate);

}  // namespace voxtrope::test
