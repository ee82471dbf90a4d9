// STOI in the paper's steps: resample, drop silent frames, one-third octave band envelopes of a
// short-time transform, 384 ms segments normalised and clipped, their correlations averaged.
#include "stoi.h"

#include <kissfft/kiss_fftr.h>
#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace voxtrope::test {
namespace {

constexpr int kHopSamples = kStoiFrame / 2;
constexpr int kBins = kStoiTransform / 2 + 1;

std::vector<float> Resampled(const std::vector<float>& samples, int rate) {
    if (rate == kStoiRate || samples.empty()) return samples;
    const double ratio = static_cast<double>(kStoiRate) / rate;
    std::vector<float> out(static_cast<size_t>(std::ceil(static_cast<double>(samples.size()) * ratio)) + 16);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) return {};
    out.resize(static_cast<size_t>(data.output_frames_gen));
    return out;
}

// The Hann window of one frame (without its zero end points, so every sample counts).
std::array<double, kStoiFrame> HannWindow() {
    std::array<double, kStoiFrame> window{};
    for (int i = 0; i < kStoiFrame; ++i) {
        const double s = std::sin(M_PI * (i + 1) / (kStoiFrame + 1));
        window[i] = s * s;
    }
    return window;
}

// Drops the frames whose clean energy lies more than the dynamic range below the loudest clean
// frame, from both signals, and joins what is left by overlap-adding the windowed frames kept.
void RemoveSilentFrames(std::vector<float>& clean, std::vector<float>& degraded) {
    const auto window = HannWindow();
    const int64_t n = static_cast<int64_t>(clean.size());
    std::vector<int64_t> starts;
    std::vector<double> energy;
    for (int64_t start = 0; start + kStoiFrame <= n; start += kHopSamples) {
        double sum = 0;
        for (int i = 0; i < kStoiFrame; ++i) {
            const double v = window[i] * clean[static_cast<size_t>(start + i)];
            sum += v * v;
        }
        starts.push_back(start);
        energy.push_back(20 * std::log10(std::sqrt(sum) + std::numeric_limits<double>::epsilon()));
    }
    if (starts.empty()) {
        clean.clear();
        degraded.clear();
        return;
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<float> keptClean, keptDegraded;
    int64_t at = 0;
    for (size_t f = 0; f < starts.size(); ++f) {
        if (energy[f] < loudest - kStoiDynamicRange) continue;
        keptClean.resize(static_cast<size_t>(at + kStoiFrame), 0.0f);
        keptDegraded.resize(static_cast<size_t>(at + kStoiFrame), 0.0f);
        for (int i = 0; i < kStoiFrame; ++i) {
            const auto from = static_cast<size_t>(starts[f] + i), to = static_cast<size_t>(at + i);
            keptClean[to] += static_cast<float>(window[i] * clean[from]);
            keptDegraded[to] += static_cast<float>(window[i] * degraded[from]);
        }
        at += kHopSamples;
    }
    clean = std::move(keptClean);
    degraded = std::move(keptDegraded);
}

// The first transform bin of each band and the one past its last: bins whose centre frequency lies
// within a third of an octave around the band's centre.
std::array<std::array<int, 2>, kStoiBands> BandBins() {
    std::array<std::array<int, 2>, kStoiBands> bands{};
    for (int j = 0; j < kStoiBands; ++j) {
        const double centre = kStoiLowestCentre * std::exp2(j / 3.0);
        const double low = centre * std::exp2(-1.0 / 6), high = centre * std::exp2(1.0 / 6);
        const double binHz = static_cast<double>(kStoiRate) / kStoiTransform;
        bands[j][0] = static_cast<int>(std::ceil(low / binHz));
        bands[j][1] = std::min(kBins, static_cast<int>(std::ceil(high / binHz)));
    }
    return bands;
}

// Each frame's band magnitudes (the root of the power in the band): frames × kStoiBands.
std::vector<std::array<double, kStoiBands>> BandEnvelopes(const std::vector<float>& samples) {
    static const auto window = HannWindow();
    static const auto bands = BandBins();
    kiss_fftr_cfg plan = kiss_fftr_alloc(kStoiTransform, 0, nullptr, nullptr);
    std::vector<float> frame(kStoiTransform);
    std::vector<kiss_fft_cpx> spectrum(kBins);
    std::vector<std::array<double, kStoiBands>> envelopes;
    for (int64_t start = 0; start + kStoiFrame <= static_cast<int64_t>(samples.size()); start += kHopSamples) {
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < kStoiFrame; ++i) frame[i] = static_cast<float>(window[i] * samples[static_cast<size_t>(start + i)]);
        kiss_fftr(plan, frame.data(), spectrum.data());
        std::array<double, kStoiBands> row{};
        for (int j = 0; j < kStoiBands; ++j) {
            double power = 0;
            for (int k = bands[j][0]; k < bands[j][1]; ++k) {
                power += static_cast<double>(spectrum[k].r) * spectrum[k].r + static_cast<double>(spectrum[k].i) * spectrum[k].i;
            }
            row[j] = std::sqrt(power);
        }
        envelopes.push_back(row);
    }
    kiss_fftr_free(plan);
    return envelopes;
}

}  // namespace

double Stoi(const std::vector<float>& clean, const std::vector<float>& degraded, int rate) {
    std::vector<float> x = Resampled(clean, rate), y = Resampled(degraded, rate);
    const size_t length = std::min(x.size(), y.size());
    x.resize(length);
    y.resize(length);
    RemoveSilentFrames(x, y);
    const auto cleanBands = BandEnvelopes(x), degradedBands = BandEnvelopes(y);
    const int frames = static_cast<int>(cleanBands.size());
    if (frames < kStoiSegment) return std::numeric_limits<double>::quiet_NaN();

    // Each segment of kStoiSegment frames ending at frame m, per band: the degraded envelope scaled
    // to the clean one's energy, clipped to at most (1 + 10^(-β/20)) times the clean envelope, then
    // correlated with it.
    const double clipFactor = 1 + std::pow(10.0, -kStoiClipSdr / 20);
    double sum = 0;
    int count = 0;
    std::array<double, kStoiSegment> a{}, b{};
    for (int m = kStoiSegment - 1; m < frames; ++m) {
        for (int j = 0; j < kStoiBands; ++j) {
            double cleanEnergy = 0, degradedEnergy = 0;
            for (int n = 0; n < kStoiSegment; ++n) {
                a[n] = cleanBands[m - kStoiSegment + 1 + n][j];
                b[n] = degradedBands[m - kStoiSegment + 1 + n][j];
                cleanEnergy += a[n] * a[n];
                degradedEnergy += b[n] * b[n];
            }
            const double scale = std::sqrt(cleanEnergy / (degradedEnergy + std::numeric_limits<double>::epsilon()));
            double meanA = 0, meanB = 0;
            for (int n = 0; n < kStoiSegment; ++n) {
                b[n] = std::min(scale * b[n], clipFactor * a[n]);
                meanA += a[n];
                meanB += b[n];
            }
            meanA /= kStoiSegment;
            meanB /= kStoiSegment;
            double cross = 0, normA = 0, normB = 0;
            for (int n = 0; n < kStoiSegment; ++n) {
                cross += (a[n] - meanA) * (b[n] - meanB);
                normA += (a[n] - meanA) * (a[n] - meanA);
                normB += (b[n] - meanB) * (b[n] - meanB);
            }
            sum += cross / (std::sqrt(normA * normB) + std::numeric_limits<double>::epsilon());
            ++count;
        }
    }
    return sum / count;
}

}  // namespace voxtrope::test
