/*
 * Finds, for each register word, the highest checked pitch at which a simulated voice still
 * matches the timbre table. The table's harmonics are computed once per word; the voice is then
 * run sample by sample at rising increments, its harmonics are read off an FFT, and both spectra
 * are compared in dB below their own peaks. The climb stops at the first mismatch, so a word's
 * pitch holds for the lower checked ones too.
 */
#include "chip_agreement.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "fm_operator.h"
#include "fm_voice.h"
#include "timbre_spectra.h"

namespace voxtrope::analyser {
namespace {

constexpr int kSettleWindows = 4;            // feedback settles well within these
constexpr int kChaoticWindows = 3;           // averaged where feedback may not settle (FB ≥ 5)
constexpr int kComparedHarmonics = 32;       // the strongest harmonic is sought among these

struct KissFftrDeleter {
    void operator()(kiss_fftr_cfg cfg) const { kiss_fftr_free(cfg); }
};

// Levels in dB below the strongest of the first `count` amplitudes, floored.
std::vector<double> FlooredLevels(const std::vector<double>& amplitudes) {
    const double peak = *std::max_element(amplitudes.begin(), amplitudes.end());
    std::vector<double> levels(amplitudes.size(), -kSpectrumFloorDb);
    if (peak <= 0) return levels;
    for (size_t k = 0; k < amplitudes.size(); ++k) {
        // The tiny addend keeps the logarithm finite for a harmonic of zero, which then lands on
        // the floor.
        levels[k] = std::max(-static_cast<double>(kSpectrumFloorDb), 20 * std::log10(amplitudes[k] / peak + 1e-300));
    }
    return levels;
}

bool Agrees(const std::vector<double>& table, const std::vector<double>& chip) {
    const std::vector<double> a = FlooredLevels(table), b = FlooredLevels(chip);
    for (int k = 0; k < kAgreementHarmonics; ++k) {
        if (std::abs(a[k] - b[k]) > kAgreementDb) return false;
    }
    return true;
}

}  // namespace

double IncrementPitch(int increment) { return increment * fm::kChipSampleRate / 524288.0; }

std::vector<double> ChipHarmonics(uint16_t word, int increment, int count) {
    const fm::VoiceWord voice = fm::UnpackWord(word);
    // The phase wraps at 2^19, so increment 768 needs 682.67 samples a period, but three periods
    // make exactly 2048. That puts the carrier's harmonics squarely on FFT bins.
    const int periods = increment % 3 == 0 ? 3 : 1;  // a whole number of samples
    const int window = periods * 524288 / increment;
    const int modulatorIncrement = voice.modulatorMultiple == 0
                                       ? increment / 2
                                       : increment * static_cast<int>(fm::kMultipleFactor[voice.modulatorMultiple]);
    const int feedback = fm::Feedback(voice);
    const int settle = feedback == 0 ? 0 : kSettleWindows;
    const int windows = feedback >= 5 ? kChaoticWindows : 1;
    std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, KissFftrDeleter> plan(
        kiss_fftr_alloc(window, 0, nullptr, nullptr));
    std::vector<float> samples(window);
    std::vector<kiss_fft_cpx> spectrum(window / 2 + 1);
    std::vector<double> harmonics(count, 0.0);
    fm::OperatorPair pair;
    fm::StartNote(pair);
    // Phases and feedback run on from window to window; the settling windows are played but not
    // measured.
    for (int w = 0; w < settle + windows; ++w) {
        for (int n = 0; n < window; ++n) {
            samples[n] = static_cast<float>(fm::NextCarrierOutput(pair, voice, modulatorIncrement, increment, 0) >> 3);
        }
        if (w < settle) continue;
        kiss_fftr(plan.get(), samples.data(), spectrum.data());
        for (int k = 1; k <= count && k * periods <= window / 2; ++k) {
            // Magnitudes are averaged, not complex values, so phase drift between windows cannot
            // cancel a harmonic.
            harmonics[k - 1] += std::hypot(spectrum[k * periods].r, spectrum[k * periods].i) / windows;
        }
    }
    return harmonics;
}

uint16_t HighestAgreeingPitch(uint16_t word) {
    const std::vector<double> table = CandidateHarmonics(word, kComparedHarmonics);
    double highest = 0;
    for (const int increment : kCheckedIncrements) {
        // At 16384 a period has 32 samples, so count is 15, still above the kAgreementHarmonics
        // entries that Agrees indexes unchecked.
        const int count = std::min(kComparedHarmonics, 524288 / increment / 2 - 1);
        // The table is cut to the same count so that both peaks are sought among the same
        // harmonics.
        if (!Agrees({table.begin(), table.begin() + count}, ChipHarmonics(word, increment, count))) break;
        highest = increment == std::end(kCheckedIncrements)[-1] ? 65535.0 : IncrementPitch(increment);
    }
    return static_cast<uint16_t>(highest);
}

std::vector<uint16_t> HighestAgreeingPitches(const std::vector<uint16_t>& words) {
    std::vector<uint16_t> pitches(words.size());
    // Even indices run on the calling thread, odd ones on the helper; they write separate
    // elements, so no lock is needed.
    auto work = [&](size_t first, size_t step) {
        for (size_t i = first; i < words.size(); i += step) pitches[i] = HighestAgreeingPitch(words[i]);
    };
    std::thread helper(work, 1, 2);
    work(0, 2);
    helper.join();
    return pitches;
}

}  // namespace voxtrope::analyser
