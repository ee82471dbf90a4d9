// The timbre table against the chip: the die-level model's levels where two sidebands nearly
// cancel, the words the fit may choose sounding as tabulated also between the pitches checked, and
// the fit keeping to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "chip_agreement.h"
#include "fm_operator.h"
#include "fm_voice.h"
#include "timbre_fit.h"
#include "timbre_table.h"

namespace voxtrope::analyser {
namespace {


double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

// Harmonic 1 of MULT 2 against the strongest of 1 … 8, where J_0(β) and the folded J_−1(β)
// nearly cancel: |J_0 + J_1 e^{iφ}| with the modulator one chip sample late (φ = 2π · 2f / fs), and
// the die model through ChipHarmonics. Without the lag harmonic 1 at TL 24 stays near −35.7 dB at
// every pitch; with symmetric negative outputs it is −39.6 dB.
TEST(ChipAgreement, NearCancellationFollowsTheModulatorsLag) {
    // The integer model rounds β (6.259 against 6.265 rad at TL 16), which moves so deep a
    // cancellation by up to 1.5 dB; the lag moves it by 7 dB at 388 Hz.
    struct Case {
        int totalLevel;
        int increment;
        double margin;  // dB
    } cases[] = {
        {24, 512, 0.75}, {24, 2048, 0.75}, {24, 4096, 0.75}, {24, 8192, 0.75}, {16, 2048, 2.0}, {16, 8192, 2.0},
    };
    for (const Case& c : cases) {
        const double beta = fm::ModulationIndex(c.totalLevel);
        const double lag = 2 * M_PI * 2 * IncrementPitch(c.increment) / fm::kChipSampleRate;
        std::complex<double> sum[9];
        for (int n = -8; n <= 8; ++n) {
            const int harmonic = 1 + 2 * n;
            if (harmonic == 0 || std::abs(harmonic) > 8) continue;
            const double amplitude = std::cyl_bessel_j(std::abs(n), beta) * (n < 0 && n % 2 != 0 ? -1 : 1);
            if (harmonic < 0) {
                sum[-harmonic] += std::polar(-amplitude, n * lag);
            } else {
                sum[harmonic] += std::polar(amplitude, -n * lag);
            }
        }
        double expectedPeak = 0;
        for (int k = 1; k <= 8; ++k) expectedPeak = std::max(expectedPeak, std::abs(sum[k]));
        const std::vector<double> chip = ChipHarmonics(fm::PackWord({2, static_cast<uint8_t>(c.totalLevel), 0}), c.increment, 8);
        const double chipPeak = *std::max_element(chip.begin(), chip.end());
        EXPECT_NEAR(Db(chip[0] / chipPeak), Db(std::abs(sum[1]) / expectedPeak), c.margin)
            << "TL " << c.totalLevel << " at " << IncrementPitch(c.increment) << " Hz";
    }
}

// The die model at any increment: a long stretch, each harmonic measured with a four-term
// Blackman-Harris window (sidelobes below −92 dB) so that folded sidebands between harmonics stay
// out of it.
std::vector<double> ChipHarmonicsAt(uint16_t word, int increment, int count) {
    const fm::VoiceWord voice = fm::UnpackWord(word);
    fm::OperatorPair pair;
    fm::StartNote(pair);
    const int modulatorIncrement = increment * static_cast<int>(fm::kMultipleFactor[voice.modulatorMultiple]);
    const double period = 524288.0 / increment;
    const int length = static_cast<int>(24 * period);
    std::vector<double> samples(length);
    for (int n = 0; n < static_cast<int>(4 * period); ++n) fm::NextCarrierOutput(pair, voice, modulatorIncrement, increment, 0);
    for (int n = 0; n < length; ++n) samples[n] = fm::NextCarrierOutput(pair, voice, modulatorIncrement, increment, 0) >> 3;
    std::vector<double> harmonics(count);
    for (int k = 1; k <= count; ++k) {
        std::complex<double> sum;
        for (int n = 0; n < length; ++n) {
            const double x = 2 * M_PI * n / length;
            const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
            sum += samples[n] * window * std::polar(1.0, -2 * M_PI * k * n / period);
        }
        harmonics[k - 1] = std::abs(sum);
    }
    return harmonics;
}

// The words the fit may choose at pitches between those checked, on the chip: harmonics 1-8 within
// 3 dB of the table, both floored 40 dB below their strongest of the first 16, in at least 99 % of
// the cases (99.6 % seen). The rest are words of deep modulation whose sidebands past half the
// chip's rate fold back onto a harmonic at just that pitch (word 0x824 shows harmonic 4 at −26 dB
// at 123.3 Hz, below −40 dB a few hertz either side). One word in 23, feedback below 5 (chaotic
// feedback is averaged, not periodic, and mostly excluded).
TEST(ChipAgreement, ChosenWordsSoundAsTabulatedBetweenThePitchesChecked) {
    const TimbreTable table = BuildTimbreTable();
    int checked = 0, agreeing = 0;
    std::string others;
    for (int increment : {640, 1300, 2600, 5000, 7000}) {
        const double pitch = IncrementPitch(increment);
        int checkedHere = 0;
        for (int s = 0; s < table.size(); s += 23) {
            if (table.highestPitch(s) < pitch || fm::Feedback(fm::UnpackWord(table.words[s])) >= 5) continue;
            ++checkedHere;
            const std::vector<double> tabulated = CandidateHarmonics(table.words[s], 16);
            const std::vector<double> chip = ChipHarmonicsAt(table.words[s], increment, 16);
            const double a = *std::max_element(tabulated.begin(), tabulated.end());
            const double b = *std::max_element(chip.begin(), chip.end());
            double worst = 0;
            int at = 0;
            for (int k = 0; k < kAgreementHarmonics; ++k) {
                const double difference = std::abs(std::max(Db(tabulated[k] / a), -40.0) - std::max(Db(chip[k] / b), -40.0));
                if (difference > worst) worst = difference, at = k + 1;
            }
            if (worst <= kAgreementDb) {
                ++agreeing;
            } else {
                char line[96];
                std::snprintf(line, sizeof line, " %04x at %.1f Hz h%d %.1f dB;", table.words[s], pitch, at, worst);
                others += line;
            }
        }
        // The check keeps most words: a model that refused nearly everything would pass above.
        EXPECT_GT(checkedHere, 300) << pitch << " Hz";
        checked += checkedHere;
    }
    EXPECT_GE(agreeing, 0.99 * checked) << agreeing << " of " << checked << ", others:" << others;
}

// The fit takes a word whose table levels a frame shows exactly, but not above the word's highest
// pitch: there it takes another.
TEST(ChipAgreement, FitChoosesNoWordAboveItsPitch) {
    const TimbreTable table = BuildTimbreTable();
    const int s = static_cast<int>(std::find(table.words.begin(), table.words.end(), fm::PackWord({2, 24, 0})) -
                                   table.words.begin());
    const double highest = table.highestPitch(s);
    ASSERT_GT(highest, 0);
    ASSERT_LT(highest, 1000);
    float harmonics[kTableHarmonics];
    for (int k = 0; k < kTableHarmonics; ++k) harmonics[k] = static_cast<float>(std::pow(10.0, table.level(k, s) / 20));
    for (const double pitch : {highest * 0.9, highest * 1.1}) {
        TimbreFitter fitter(table, kDefaultChangeCost);
        for (int frame = 0; frame < 10; ++frame) fitter.addFrame(pitch, harmonics, 24);
        const std::vector<uint16_t> words = fitter.decode(0);
        for (uint16_t word : words) {
            if (pitch < highest) {
                EXPECT_EQ(word, table.words[s]) << pitch << " Hz";
            } else {
                EXPECT_NE(word, table.words[s]) << pitch << " Hz";
            }
        }
    }
}

}  // namespace
}  // namespace voxtrope::analyser
