// The STOI of the speech bench (tests/stoi.h) on signals whose ranking is known: sung phrases
// (tests/synthetic_voice.h) against themselves, a quieter copy, and copies under white noise at
// falling signal-to-noise ratios. The paper's figure for speech in white noise climbs from about
// 0.5 at -10 dB SNR to near 1 above 10 dB; a phrase in its own noise must fall with the SNR.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stoi.h"
#include "synthetic_voice.h"

namespace voxtrope::test {
namespace {

constexpr int kRate = 44100;

std::vector<float> Phrase(unsigned seed) { return SingPhrases(VoiceType::Alto, 8.0, kRate, seed).samples; }

std::vector<float> Scaled(std::vector<float> samples, float gain) {
    for (float& x : samples) x *= gain;
    return samples;
}

// Signals that keep every envelope's shape score near 1, however loud and at whatever rate.
TEST(Stoi, CopiesOfTheCleanSignalScoreOne) {
    const std::vector<float> clean = Phrase(3), at16k = SingPhrases(VoiceType::Alto, 8.0, 16000, 3).samples;
    struct Row {
        const char* what;
        std::vector<float> clean, degraded;
        int rate;
    } rows[] = {
        {"the same samples", clean, clean, kRate},
        {"the same samples 20 dB quieter (the level does not count)", clean, Scaled(clean, 0.1f), kRate},
        {"the same phrase made at 16 kHz", at16k, at16k, 16000},
    };
    for (const Row& row : rows) EXPECT_GT(Stoi(row.clean, row.degraded, row.rate), 0.99) << row.what;
}

// White noise lowers the index step by step; at -5 dB SNR it is far from the clean signal's.
TEST(Stoi, FallsWithTheSignalToNoiseRatio) {
    for (unsigned seed : {3u, 8u}) {
        const std::vector<float> clean = Phrase(seed);
        const double snrs[] = {30, 15, 5, 0, -5};
        double previous = Stoi(clean, clean, kRate);
        for (double snr : snrs) {
            const double stoi = Stoi(clean, WithNoise(clean, snr, seed + 100), kRate);
            EXPECT_LT(stoi, previous) << "seed " << seed << ", " << snr << " dB SNR";
            previous = stoi;
        }
        EXPECT_LT(previous, 0.8) << "seed " << seed << ", -5 dB SNR";
    }
}

// Noise alone, or a signal that has nothing in common with the clean one, is near 0.
TEST(Stoi, UnrelatedSignalsScoreNearZero) {
    const std::vector<float> clean = Phrase(3);
    struct Row {
        const char* what;
        std::vector<float> degraded;
    } rows[] = {
        {"white noise alone", WhiteNoise(8.0, kRate, 0.1, 5)},
        {"another phrase", Phrase(8)},
    };
    for (const Row& row : rows) EXPECT_LT(std::abs(Stoi(clean, row.degraded, kRate)), 0.3) << row.what;
}

// Too little sound to fill one 384 ms segment gives no figure.
TEST(Stoi, TooShortGivesNoFigure) {
    const std::vector<float> clean = HarmonicTone(0.3, kRate, [](double) { return 200.0; });
    EXPECT_TRUE(std::isnan(Stoi(clean, clean, kRate)));
}

}  // namespace
}  // namespace voxtrope::test
