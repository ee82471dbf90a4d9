#include "timbre_spectra.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "fm_voice.h"

namespace voxtrope::analyser {
namespace {

constexpr int kSamplesPerPeriod = 512;          // of the note; the simulation spans two periods
constexpr int kWindow = 2 * kSamplesPerPeriod;  // so that a modulator at half the pitch repeats
constexpr int kChaoticWindows = 3;              // windows averaged where feedback may not settle (FB ≥ 5)

struct KissFftrDeleter {
    void operator()(kiss_fftr_cfg cfg) const { kiss_fftr_free(cfg); }
};

// The closed form for a sine modulator without feedback and a sine carrier.
std::vector<double> BesselHarmonics(double factor, double beta, int count) {
    std::vector<double> signedAmplitude(count + 1, 0.0);
    const int reach = static_cast<int>(beta) + 40;
    for (int n = -reach; n <= reach; ++n) {
        const double frequency = 1.0 + n * factor;  // in harmonics of the note
        const double rounded = std::round(std::abs(frequency));
        if (std::abs(std::abs(frequency) - rounded) > 1e-9) continue;  // between harmonics (MULT ½)
        const int harmonic = static_cast<int>(rounded);
        if (harmonic == 0 || harmonic > count) continue;
        const unsigned order = static_cast<unsigned>(std::abs(n));
        double amplitude = std::cyl_bessel_j(static_cast<double>(order), beta);
        if (n < 0 && order % 2 == 1) amplitude = -amplitude;  // J_−n = (−1)^n J_n
        if (frequency < 0) amplitude = -amplitude;            // sin(−x) = −sin x
        signedAmplitude[harmonic] += amplitude;
    }
    std::vector<double> harmonics(count);
    for (int k = 1; k <= count; ++k) harmonics[k - 1] = std::abs(signedAmplitude[k]);
    return harmonics;
}

// sin by a table of 4096 steps a cycle with linear interpolation (error below 3e-7).
class SineTable {
public:
    SineTable() {
        for (int i = 0; i <= kSteps; ++i) values_[i] = std::sin(2.0 * M_PI * i / kSteps);
    }
    double operator()(double phase) const {
        double cycles = phase * (1.0 / (2.0 * M_PI));
        cycles -= std::floor(cycles);
        const double position = cycles * kSteps;
        const int i = std::min(static_cast<int>(position), kSteps - 1);
        return values_[i] + (values_[i + 1] - values_[i]) * (position - i);
    }

private:
    static constexpr int kSteps = 4096;
    double values_[kSteps + 1];
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Runs the voice numerically: the modulator with its feedback from the mean of its two previous
// outputs, the carrier phase-modulated by it; averages the DFT magnitudes of the windows after the
// first (where feedback settles). One run gives both carrier waveforms: `sine` and `halfSine`.
void SimulatedHarmonics(const fm::VoiceWord& voice, int count, kiss_fftr_cfg plan, std::vector<double>& sine,
                        std::vector<double>& halfSine) {
    const SineTable& sin = Sine();
    const double factor = fm::kMultipleFactor[voice.modulatorMultiple];
    const double level = fm::ModulatorLevel(voice.totalLevel);
    const double index = fm::ModulationIndex(0);  // the level is in the modulator's output
    const double feedback = fm::FeedbackIndex(fm::Feedback(voice));
    const bool modulatorHalfSine = fm::ModulatorHalfSine(voice);
    const int settle = fm::Feedback(voice) == 0 ? 0 : 1;
    const int windows = fm::Feedback(voice) >= 5 ? kChaoticWindows : 1;
    std::vector<float> plain(kWindow), rectified(kWindow);
    std::vector<kiss_fft_cpx> spectrum(kWindow / 2 + 1);
    sine.assign(count, 0.0);
    halfSine.assign(count, 0.0);
    double previous = 0, beforePrevious = 0;
    for (int w = 0; w < settle + windows; ++w) {
        for (int n = 0; n < kWindow; ++n) {
            const double phase = 2.0 * M_PI * n / kSamplesPerPeriod;
            double modulator = sin(factor * phase + feedback * 0.5 * (previous + beforePrevious));
            if (modulatorHalfSine && modulator < 0) modulator = 0;
            modulator *= level;
            beforePrevious = previous;
            previous = modulator;
            const double carrier = sin(phase + index * modulator);
            plain[n] = static_cast<float>(carrier);
            rectified[n] = static_cast<float>(carrier > 0 ? carrier : 0.0);
        }
        if (w < settle) continue;
        for (auto [samples, harmonics] : {std::pair{&plain, &sine}, std::pair{&rectified, &halfSine}}) {
            kiss_fftr(plan, samples->data(), spectrum.data());
            for (int k = 1; k <= count; ++k) {
                const kiss_fft_cpx bin = spectrum[2 * k];  // two periods in the window
                (*harmonics)[k - 1] += std::hypot(bin.r, bin.i) / windows;
            }
        }
    }
}

bool ClosedForm(const fm::VoiceWord& voice) {
    return fm::Feedback(voice) == 0 && !fm::ModulatorHalfSine(voice) && !fm::CarrierHalfSine(voice);
}

std::vector<double> Harmonics(uint16_t word, int count, kiss_fftr_cfg plan) {
    const fm::VoiceWord voice = fm::UnpackWord(word);
    if (ClosedForm(voice)) {
        return BesselHarmonics(fm::kMultipleFactor[voice.modulatorMultiple], fm::ModulationIndex(voice.totalLevel),
                               count);
    }
    std::vector<double> sine, halfSine;
    SimulatedHarmonics(voice, count, plan, sine, halfSine);
    return fm::CarrierHalfSine(voice) ? halfSine : sine;
}

// Stores one candidate's harmonics as floored dB levels.
void StoreLevels(std::vector<float>& levels, int size, int candidate, const std::vector<double>& harmonics) {
    const double peak = *std::max_element(harmonics.begin(), harmonics.end());
    const double floor = peak * std::pow(10.0, -kSpectrumFloorDb / 20.0);
    for (int k = 0; k < kTableHarmonics; ++k) {
        const double amplitude = std::max(harmonics[k], floor);
        levels[static_cast<size_t>(k) * size + candidate] =
            peak > 0 ? static_cast<float>(20.0 * std::log10(amplitude / peak)) : -kSpectrumFloorDb;
    }
}

}  // namespace

std::vector<double> CandidateHarmonics(uint16_t word, int count) {
    std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, KissFftrDeleter> plan(
        kiss_fftr_alloc(kWindow, 0, nullptr, nullptr));
    return Harmonics(word, count, plan.get());
}

std::vector<double> SimulatedCandidateHarmonics(uint16_t word, int count) {
    std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, KissFftrDeleter> plan(
        kiss_fftr_alloc(kWindow, 0, nullptr, nullptr));
    const fm::VoiceWord voice = fm::UnpackWord(word);
    std::vector<double> sine, halfSine;
    SimulatedHarmonics(voice, count, plan.get(), sine, halfSine);
    return fm::CarrierHalfSine(voice) ? halfSine : sine;
}

std::vector<float> ComputeTableLevels(const std::vector<uint16_t>& words) {
    const int size = static_cast<int>(words.size());
    std::vector<float> levels(static_cast<size_t>(kTableHarmonics) * size, 0.0f);
    // Candidates come in groups of 32 waves with the carrier half-sine bit (wave bit 4) as the
    // slower half: one simulation fills the pair s and s + 16.
    auto fill = [&](int fromGroup, int toGroup) {
        std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, KissFftrDeleter> plan(
            kiss_fftr_alloc(kWindow, 0, nullptr, nullptr));
        std::vector<double> sine, halfSine;
        for (int group = fromGroup; group < toGroup; ++group) {
            for (int wave = 0; wave < 16; ++wave) {
                const int s = group * 32 + wave;
                const fm::VoiceWord voice = fm::UnpackWord(words[s]);
                if (ClosedForm(voice)) {
                    StoreLevels(levels, size, s, BesselHarmonics(fm::kMultipleFactor[voice.modulatorMultiple],
                                                                 fm::ModulationIndex(voice.totalLevel), kTableHarmonics));
                    SimulatedHarmonics(voice, kTableHarmonics, plan.get(), sine, halfSine);
                } else {
                    SimulatedHarmonics(voice, kTableHarmonics, plan.get(), sine, halfSine);
                    StoreLevels(levels, size, s, sine);
                }
                StoreLevels(levels, size, s + 16, halfSine);
            }
        }
    };
    const int groups = size / 32;
    std::thread worker(fill, 0, groups / 2);
    fill(groups / 2, groups);
    worker.join();
    return levels;
}

}  // namespace voxtrope::analyser
