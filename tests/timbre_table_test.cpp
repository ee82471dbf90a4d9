// The voice model's figures and the timbre table: the modulation and feedback indices against the
// values printed in the YM2413 manual (Table III-6) and derived from the die model, and the
// numerical simulation against the closed form where both apply.
#include <gtest/gtest.h>

#include <cmath>

#include "fm_voice.h"
#include "timbre_table.h"

namespace voxtrope::analyser {
namespace {

TEST(FmVoice, IndicesMatchThePublishedFigures) {
    struct Case {
        int totalLevel;
        double beta;  // rad
    } indices[] = {{0, 25.06}, {8, 12.53}, {16, 6.265}, {24, 3.132}, {32, 1.566}, {40, 0.783}, {63, 0.107}};
    for (const Case& c : indices) EXPECT_NEAR(fm::ModulationIndex(c.totalLevel), c.beta, 0.006) << c.totalLevel;
    // Feedback 1-7: π/16, π/8, … 4π.
    for (int feedback = 1; feedback <= 7; ++feedback) {
        EXPECT_DOUBLE_EQ(fm::FeedbackIndex(feedback), M_PI / 16 * std::exp2(feedback - 1)) << feedback;
    }
    EXPECT_EQ(fm::FeedbackIndex(0), 0.0);
    // The word's three fields, as the converter unpacks them.
    const fm::VoiceWord voice = fm::UnpackWord(0xFFFF);
    EXPECT_EQ(voice.modulatorMultiple, 15);
    EXPECT_EQ(voice.totalLevel, 63);
    EXPECT_EQ(voice.waveFeedback, 31);
    EXPECT_EQ(fm::PackWord(fm::UnpackWord(0x1234)), 0x1234);
}

// The Bessel sidebands of plain words against the numerical simulation of the same words, which
// shares no code with the closed form: within 1 dB down to 30 dB below the strongest harmonic.
TEST(TimbreTable, ClosedFormAndSimulationAgree) {
    for (uint16_t word : {fm::PackWord({1, 32, 0}), fm::PackWord({2, 16, 0}), fm::PackWord({3, 24, 0}),
                          fm::PackWord({0, 20, 0}), fm::PackWord({7, 8, 0})}) {
        const std::vector<double> closed = CandidateHarmonics(word, 40);
        const std::vector<double> simulated = SimulatedCandidateHarmonics(word, 40);
        const double closedPeak = *std::max_element(closed.begin(), closed.end());
        const double simulatedPeak = *std::max_element(simulated.begin(), simulated.end());
        for (int k = 0; k < 40; ++k) {
            const double a = 20 * std::log10(std::max(closed[k] / closedPeak, 1e-3));
            const double b = 20 * std::log10(std::max(simulated[k] / simulatedPeak, 1e-3));
            if (a < -30 && b < -30) continue;  // both near the floor
            EXPECT_NEAR(a, b, 1.0) << "word " << word << " harmonic " << k + 1;
        }
    }
}

// The table the programs carry (computed when the analyser was built) against the same computed
// now: the same words, the same levels step for step and the same highest pitches.
TEST(TimbreTable, StoredLevelsAreTheComputedOnes) {
    const TimbreTable stored = BuildTimbreTable();
    const TimbreTable computed = ComputeTimbreTable();
    ASSERT_NE(stored.stored, nullptr);
    ASSERT_EQ(stored.words, computed.words);
    const size_t count = TableValueCount(stored.words.size());
    ASSERT_EQ(computed.computed.size(), count);
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) differing += stored.steps()[i] != computed.steps()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST(TimbreTable, HoldsEveryDistinctWordWithFlooredLevels) {
    const TimbreTable table = BuildTimbreTable();
    EXPECT_EQ(table.size(), 12 * 64 * 32);
    for (uint16_t word : table.words) {
        const int multiple = fm::UnpackWord(word).modulatorMultiple;
        EXPECT_TRUE(multiple != 0 && multiple != 11 && multiple != 13 && multiple != 15) << word;
    }
    double low = 0, high = -kSpectrumFloorDb;
    for (int k = 0; k < kTableHarmonics; ++k) {
        for (int s = 0; s < table.size(); ++s) {
            low = std::min(low, table.level(k, s));
            high = std::max(high, table.level(k, s));
        }
    }
    EXPECT_GE(low, -kSpectrumFloorDb);
    EXPECT_EQ(high, 0.0);
    // A plain sine carrier barely modulated (TL 63, β 0.107): harmonic 1 is the strongest.
    const int s = static_cast<int>(std::find(table.words.begin(), table.words.end(), fm::PackWord({1, 63, 0})) -
                                   table.words.begin());
    EXPECT_EQ(table.level(0, s), 0.0);
    EXPECT_NEAR(table.level(1, s), 20 * std::log10(0.0535 / 0.9971), 0.1);
}

}  // namespace
}  // namespace voxtrope::analyser
