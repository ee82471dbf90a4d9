#include "pitch_tracker.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace voxtrope::analyser {
namespace {

constexpr int kIntegrationWindow = 1024;  // W, samples at 44.1 kHz (23 ms)
constexpr int kThresholds = 100;          // s_i = 0.01 i
constexpr double kBetaB = 34.0 / 3.0;     // Beta(2, b) prior on the thresholds, mean 0.15
constexpr double kAbsoluteMinimumWeight = 0.01;
constexpr double kYinTrust = 0.5;
constexpr int kBinsPerSemitone = 5;     // 20-cent pitch states
constexpr int kTransitionWidth = 36;    // bins a pitch may move per 1/60 s frame (±720 cents)
constexpr double kVoicingStay = 0.99;
constexpr int kShortestVoicedRun = 3;   // frames; shorter voiced runs are taken as noise
constexpr double kMergeShare = 0.03;    // troughs within 3 % of their lag are one
// Half periods: a trough whose double lag holds one below kHalfPeriodShare of its depth (and
// kHalfPeriodGap lower) passes its thresholds on; one whose double is within kOctaveNear of it
// gives kOctaveMass of its weight to the double.
constexpr double kHalfPeriodShare = 0.25, kHalfPeriodGap = 0.001;
constexpr double kOctaveNear = 0.01, kOctaveMass = 0.3;
constexpr double kOddShare = 0.05, kOddTopHz = 5000;  // the odd harmonics' share that tells the period
// The frame's own middle: 2 × 256 samples (11.6 ms) around its time, periodic below kCentreOpen
// (full weight) to kCentreClosed (none).
constexpr int kCentreHalf = 256;
constexpr double kCentreOpen = 0.35, kCentreClosed = 0.8;
// The pitch at the frame's time: the centred difference over 3 periods, but at least the frame's
// own 1/60 s (so that a real voice's jitter and a consonant's passing change of shape in a few
// periods do not take the frame's pitch off) and at most the integration window, within 10 % of
// the decoded pitch, on a grid of 0.2 % of the lag (at least a quarter sample).
constexpr double kRefineLengthPeriods = 3, kRefineReach = 0.1, kRefineStepShare = 0.002;
// Lags a refinement tries: 0.191 τ0 / max(0.25, 0.002 τ0) is at most 96 (a margin above it).
constexpr int kMostRefineLags = 128;
// Gaps of up to 3 frames between voiced runs whose middle is periodic (below 0.3) near the line
// between their ends are a portamento too fast for the frame's window.
constexpr int kLongestBridge = 3;
constexpr double kBridgeDifference = 0.3;

struct Candidate {
    float bin;  // pitch in bins above the range's low end
    float probability;
    double f0;
};

// The Beta(2, b) distribution function: I_x(2, b) = 1 − (1 − x)^b (1 + b x).
double BetaCdf(double x) { return 1.0 - std::pow(1.0 - x, kBetaB) * (1.0 + kBetaB * x); }

struct KissFftrDeleter {
    void operator()(kiss_fftr_cfg cfg) const { kiss_fftr_free(cfg); }
};
using FftPlan = std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, KissFftrDeleter>;

}  // namespace

struct PitchTracker::Impl {
    int rate;
    int hop;
    PitchRange range;
    int tauMin, tauMax;  // lags searched, samples
    int fftSize;
    int binCount;
    FftPlan forward, inverse;
    std::vector<float> a, b, cross;
    std::vector<kiss_fft_cpx> spectrumA, spectrumB;
    std::vector<double> difference, normalised;
    std::vector<double> thresholdWeight;
    std::vector<double> power;  // the frame's Hann-windowed power spectrum, once spectrumReady
    bool spectrumReady = false;

    std::vector<Candidate> candidates;   // of every frame, one after the other
    std::vector<uint32_t> frameStart;    // index of each frame's first candidate; one more at the end

    Impl(int rate_, int hop_, PitchRange range_) : rate(rate_), hop(hop_), range(range_) {
        tauMin = std::max(2, static_cast<int>(std::floor(rate / range.high)));
        tauMax = static_cast<int>(std::ceil(rate / range.low));
        fftSize = 1;
        while (fftSize < kIntegrationWindow + tauMax + 1) fftSize *= 2;
        binCount = static_cast<int>(std::floor(12.0 * kBinsPerSemitone * std::log2(range.high / range.low))) + 1;
        forward.reset(kiss_fftr_alloc(fftSize, 0, nullptr, nullptr));
        inverse.reset(kiss_fftr_alloc(fftSize, 1, nullptr, nullptr));
        a.assign(fftSize, 0.0f);
        b.assign(fftSize, 0.0f);
        cross.assign(fftSize, 0.0f);
        spectrumA.resize(fftSize / 2 + 1);
        spectrumB.resize(fftSize / 2 + 1);
        power.assign(fftSize / 2 + 1, 0.0);
        difference.assign(tauMax + 2, 0.0);
        normalised.assign(tauMax + 2, 0.0);
        for (int i = 1; i <= kThresholds; ++i) {
            thresholdWeight.push_back(BetaCdf(0.01 * i) - BetaCdf(0.01 * (i - 1)));
        }
        frameStart.push_back(0);
    }

    int windowLength() const { return kIntegrationWindow + tauMax + 2; }

    // d(τ) for τ = 0 … τmax + 1 from the window: e0 + eτ − 2 c(τ), the cross term through the FFT.
    void Difference(const float* x) {
        const int needed = kIntegrationWindow + tauMax + 1;
        std::fill(a.begin(), a.end(), 0.0f);
        std::fill(b.begin(), b.end(), 0.0f);
        std::copy(x, x + kIntegrationWindow, a.begin());
        std::copy(x, x + needed, b.begin());
        kiss_fftr(forward.get(), a.data(), spectrumA.data());
        kiss_fftr(forward.get(), b.data(), spectrumB.data());
        for (size_t i = 0; i < spectrumA.size(); ++i) {
            const kiss_fft_cpx p = spectrumA[i];
            const kiss_fft_cpx q = spectrumB[i];
            spectrumA[i] = {p.r * q.r + p.i * q.i, p.r * q.i - p.i * q.r};  // conj(A) · B
        }
        kiss_fftri(inverse.get(), spectrumA.data(), cross.data());
        double e0 = 0;
        for (int j = 0; j < kIntegrationWindow; ++j) e0 += static_cast<double>(x[j]) * x[j];
        double energy = e0;  // Σ x_j² over j = τ … τ + W − 1
        for (int tau = 0; tau <= tauMax + 1; ++tau) {
            if (tau > 0) {
                energy += static_cast<double>(x[tau + kIntegrationWindow - 1]) * x[tau + kIntegrationWindow - 1] -
                          static_cast<double>(x[tau - 1]) * x[tau - 1];
            }
            const double c = static_cast<double>(cross[tau]) / fftSize;
            difference[tau] = std::max(0.0, e0 + energy - 2.0 * c);
        }
        // The cumulative mean normalised difference.
        normalised[0] = 1.0;
        double running = 0;
        for (int tau = 1; tau <= tauMax + 1; ++tau) {
            running += difference[tau];
            normalised[tau] = running > 0 ? difference[tau] * tau / running : 1.0;
        }
    }

    // The lag of the minimum near τ, refined by a parabola through d(τ−1), d(τ), d(τ+1).
    double RefinedLag(int tau) const {
        const double left = difference[tau - 1], centre = difference[tau], right = difference[tau + 1];
        const double curvature = left + right - 2.0 * centre;
        if (curvature <= 0) return tau;
        const double shift = 0.5 * (left - right) / curvature;
        return tau + std::clamp(shift, -1.0, 1.0);
    }

    // How periodic the frame's own centre is at lag τ: the samples of the middle stretch compared
    // with those τ later, Σ (x_j − x_{j+τ})² / Σ (x_j² + x_{j+τ}²) (0 periodic, 1 unrelated), the
    // pairs centred on the frame's time; the least over τ − 1 … τ + 1. Mapped to a weight 1 … 0.
    double CentreGate(const float* x, int tau) const {
        const int centre = windowLength() / 2;
        double best = 2;
        for (int lag = std::max(1, tau - 1); lag <= std::min(tauMax + 1, tau + 1); ++lag) {
            const int from = std::max(0, centre - kCentreHalf - lag / 2);
            const int to = std::min(windowLength() - lag, centre + kCentreHalf - lag / 2);
            double differences = 0, energy = 0;
            for (int j = from; j < to; ++j) {
                const double a = x[j], b = x[j + lag];
                differences += (a - b) * (a - b);
                energy += a * a + b * b;
            }
            if (energy > 0) best = std::min(best, differences / energy);
        }
        return std::clamp((kCentreClosed - best) / (kCentreClosed - kCentreOpen), 0.0, 1.0);
    }

    // The least of d′ near the integer lag τ, from a parabola through d′(τ−1), d′(τ), d′(τ+1): a
    // period between two lags leaves both well above the true minimum (by 0.03 at 554 Hz, more than
    // the dip that tells an octave).
    double TroughFloor(int tau) const {
        const double left = normalised[tau - 1], centre = normalised[tau], right = normalised[tau + 1];
        const double curvature = left + right - 2.0 * centre;
        if (curvature <= 0) return centre;
        return std::max(0.0, centre - (right - left) * (right - left) / (8.0 * curvature));
    }

    // Whether the odd harmonics of f (f, 3f, 5f … below 5 kHz) carry at least kOddShare of the power of
    // the even ones without the strongest: so where a formant lifts the second harmonic, the rest of
    // the harmonics show f as the pitch, while a tone at 2f with a faint subharmonic (a rough or
    // chaotic voice) has all its odd ones far down. From a Hann-windowed power spectrum of the
    // whole window, made once a frame when first asked.
    bool HasOddHarmonics(const float* x, double f) {
        const int length = windowLength() - 1;
        if (!spectrumReady) {
            std::fill(a.begin(), a.end(), 0.0f);
            for (int j = 0; j < length; ++j) {
                a[j] = static_cast<float>(x[j] * (0.5 - 0.5 * std::cos(2.0 * M_PI * (j + 0.5) / length)));
            }
            kiss_fftr(forward.get(), a.data(), spectrumA.data());
            for (size_t i = 0; i < spectrumA.size(); ++i) {
                power[i] = static_cast<double>(spectrumA[i].r) * spectrumA[i].r + static_cast<double>(spectrumA[i].i) * spectrumA[i].i;
            }
            spectrumReady = true;
        }
        const double binsPerHz = static_cast<double>(fftSize) / rate;
        double odd = 0, even = 0, strongest = 0;
        for (int k = 1; k * f < std::min(kOddTopHz, 0.5 * rate); ++k) {
            const int centre = static_cast<int>(std::lround(k * f * binsPerHz));
            double peak = 0;
            for (int i = std::max(0, centre - 1); i <= std::min(fftSize / 2, centre + 1); ++i) peak = std::max(peak, power[i]);
            if (k % 2 == 1) {
                odd += peak;
            } else {
                even += peak;
                strongest = std::max(strongest, peak);
            }
        }
        return odd >= kOddShare * (even - strongest);
    }

    void AddFrame(const float* window, bool quiet) {
        spectrumReady = false;
        if (!quiet) {
            Difference(window);
            // Troughs: local minima of d′ over the lags searched, in order of lag.
            struct Trough {
                int tau;
                double value;
                double mass;
            };
            Trough troughs[512];
            int count = 0;
            // Minima closer than kMergeShare of their lag are ripples of one dip (a formant's trace
            // in d′): only the deeper stands, or the YIN rule would pick a shallow ripple at a
            // slightly shorter lag.
            for (int tau = tauMin; tau <= tauMax && count < 512; ++tau) {
                if (!(normalised[tau] < normalised[tau - 1] && normalised[tau] <= normalised[tau + 1])) continue;
                const double value = TroughFloor(tau);
                if (count > 0 && tau - troughs[count - 1].tau <= std::max(2.0, kMergeShare * tau)) {
                    if (value < troughs[count - 1].value) troughs[count - 1] = {tau, value, 0.0};
                    continue;
                }
                troughs[count++] = {tau, value, 0.0};
            }
            if (count > 0) {
                int deepest = 0;
                for (int i = 1; i < count; ++i) {
                    if (troughs[i].value < troughs[deepest].value) deepest = i;
                }
                // A trough with one at twice its lag far deeper marks half the period: a strong second
                // harmonic (a formant near 2 f0) makes the difference dip there, but the waveform
                // repeats only at the full period.
                int octaveBelow[512];
                for (int t = 0; t < count; ++t) {
                    octaveBelow[t] = -1;
                    const int twice = 2 * troughs[t].tau;
                    const double reach = std::max(2.0, kMergeShare * twice);
                    for (int u = t + 1; u < count && troughs[u].tau <= twice + reach; ++u) {
                        if (troughs[u].tau >= twice - reach && troughs[u].value < kHalfPeriodShare * troughs[t].value &&
                            troughs[t].value - troughs[u].value > kHalfPeriodGap &&
                            HasOddHarmonics(window, rate / RefinedLag(troughs[u].tau))) {
                            octaveBelow[t] = u;
                            break;
                        }
                    }
                }
                // Each threshold's weight goes to the first trough below it; thresholds no trough
                // reaches give a small part of theirs to the deepest trough.
                for (int i = 0; i < kThresholds; ++i) {
                    const double threshold = 0.01 * (i + 1);
                    int chosen = -1;
                    for (int t = 0; t < count; ++t) {
                        if (troughs[t].value < threshold) {
                            chosen = t;
                            break;
                        }
                    }
                    if (chosen >= 0) {
                        while (octaveBelow[chosen] >= 0) chosen = octaveBelow[chosen];
                        troughs[chosen].mass += thresholdWeight[i];
                    } else {
                        troughs[deepest].mass += thresholdWeight[i] * kAbsoluteMinimumWeight;
                    }
                }
                // A trough with one nearly as deep at twice its lag may be half the period: that one
                // shares its weight, and the decoding's continuity chooses.
                for (int t = 0; t < count; ++t) {
                    if (troughs[t].mass <= 0) continue;
                    const int twice = 2 * troughs[t].tau;
                    const double reach = std::max(2.0, kMergeShare * twice);
                    for (int u = t + 1; u < count && troughs[u].tau <= twice + reach; ++u) {
                        if (troughs[u].tau >= twice - reach && troughs[u].value < troughs[t].value + kOctaveNear) {
                            const double moved = kOctaveMass * troughs[t].mass;
                            troughs[t].mass -= moved;
                            troughs[u].mass += moved;
                            break;
                        }
                    }
                }
                for (int t = 0; t < count; ++t) {
                    if (troughs[t].mass <= 0) continue;
                    troughs[t].mass *= CentreGate(window, troughs[t].tau);
                    if (troughs[t].mass <= 0) continue;
                    const double f0 = rate / RefinedLag(troughs[t].tau);
                    const double bin = 12.0 * kBinsPerSemitone * std::log2(f0 / range.low);
                    if (bin < -0.5 || bin > binCount - 0.5) continue;
                    candidates.push_back({static_cast<float>(bin), static_cast<float>(troughs[t].mass), f0});
                }
            }
        }
        frameStart.push_back(static_cast<uint32_t>(candidates.size()));
    }

    // The estimate at lag τ describes the middle of the samples the difference function compares,
    // [0, W + τ) of the window, which lies (τmax + 2 − τ) / 2 samples before the window's centre.
    // Each voiced frame's pitch is moved to the frame's own time along the line (in log frequency)
    // through its estimate and a voiced neighbour's.
    std::vector<double> AlignedToFrameTimes(const std::vector<double>& track) const {
        const int frames = static_cast<int>(track.size());
        auto estimateTime = [&](int k) {  // in frames
            const double tau = rate / track[k];
            return k - (tauMax + 2 - tau) / 2.0 / hop;
        };
        std::vector<double> aligned = track;
        for (int k = 0; k < frames; ++k) {
            if (track[k] <= 0) continue;
            const int other = k + 1 < frames && track[k + 1] > 0 ? k + 1 : k > 0 && track[k - 1] > 0 ? k - 1 : -1;
            if (other < 0) continue;
            const double here = estimateTime(k), there = estimateTime(other);
            const double slope = std::log2(track[other] / track[k]) / (there - here);  // octaves a frame
            aligned[k] = track[k] * std::exp2(slope * (k - here));
        }
        return aligned;
    }

    std::vector<double> Decode() const {
        const int frames = static_cast<int>(frameStart.size()) - 1;
        std::vector<double> track(frames, 0.0);
        if (frames == 0) return track;
        const int states = 2 * binCount;  // voiced bins, then unvoiced bins
        constexpr double kImpossible = -1e300;

        // Log transition weights: triangular over ±width bins, times the voicing change.
        std::vector<double> pitchStep(2 * kTransitionWidth + 1);
        double total = 0;
        for (int d = -kTransitionWidth; d <= kTransitionWidth; ++d) total += kTransitionWidth + 1 - std::abs(d);
        for (int d = -kTransitionWidth; d <= kTransitionWidth; ++d) {
            pitchStep[d + kTransitionWidth] = std::log((kTransitionWidth + 1 - std::abs(d)) / total);
        }
        const double stay = std::log(kVoicingStay);
        const double change = std::log(1.0 - kVoicingStay);

        std::vector<double> observation(states);
        auto observe = [&](int frame) {
            std::fill(observation.begin(), observation.begin() + binCount, 0.0);
            double sum = 0;
            for (uint32_t c = frameStart[frame]; c < frameStart[frame + 1]; ++c) {
                const int bin = std::clamp(static_cast<int>(std::lround(candidates[c].bin)), 0, binCount - 1);
                observation[bin] += kYinTrust * candidates[c].probability;
                sum += candidates[c].probability;
            }
            const double unvoiced = std::log(std::max(1e-300, (1.0 - kYinTrust * std::min(sum, 1.0)) / binCount));
            for (int s = 0; s < binCount; ++s) {
                observation[s] = observation[s] > 0 ? std::log(observation[s]) : kImpossible;
                observation[binCount + s] = unvoiced;
            }
        };

        std::vector<double> score(states), next(states);
        std::vector<int16_t> from(static_cast<size_t>(frames) * states, 0);
        observe(0);
        for (int s = 0; s < states; ++s) score[s] = observation[s] - std::log(static_cast<double>(states));
        for (int t = 1; t < frames; ++t) {
            observe(t);
            int16_t* back = from.data() + static_cast<size_t>(t) * states;
            for (int bin = 0; bin < binCount; ++bin) {
                double bestVoiced = kImpossible, bestUnvoiced = kImpossible;
                int fromVoiced = bin, fromUnvoiced = binCount + bin;
                const int lo = std::max(0, bin - kTransitionWidth), hi = std::min(binCount - 1, bin + kTransitionWidth);
                for (int source = lo; source <= hi; ++source) {
                    const double step = pitchStep[bin - source + kTransitionWidth];
                    if (score[source] + step > bestVoiced) {
                        bestVoiced = score[source] + step;
                        fromVoiced = source;
                    }
                    if (score[binCount + source] + step > bestUnvoiced) {
                        bestUnvoiced = score[binCount + source] + step;
                        fromUnvoiced = binCount + source;
                    }
                }
                // Into the voiced state of this bin, and into its unvoiced state.
                if (bestVoiced + stay >= bestUnvoiced + change) {
                    next[bin] = bestVoiced + stay;
                    back[bin] = static_cast<int16_t>(fromVoiced);
                } else {
                    next[bin] = bestUnvoiced + change;
                    back[bin] = static_cast<int16_t>(fromUnvoiced);
                }
                if (bestUnvoiced + stay >= bestVoiced + change) {
                    next[binCount + bin] = bestUnvoiced + stay;
                    back[binCount + bin] = static_cast<int16_t>(fromUnvoiced);
                } else {
                    next[binCount + bin] = bestVoiced + change;
                    back[binCount + bin] = static_cast<int16_t>(fromVoiced);
                }
                next[bin] += observation[bin];
                next[binCount + bin] += observation[binCount + bin];
            }
            // Keep the scores near zero; only their differences matter.
            const double top = *std::max_element(next.begin(), next.end());
            for (int s = 0; s < states; ++s) score[s] = next[s] - top;
        }

        // Back-track, and take each voiced frame's pitch from its nearest candidate in the bin.
        int state = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
        for (int t = frames - 1; t >= 0; --t) {
            if (state < binCount) {
                double best = 2.5;  // bins (50 cents): farther candidates do not refine the bin
                double f0 = range.low * std::exp2(static_cast<double>(state) / (12.0 * kBinsPerSemitone));
                for (uint32_t c = frameStart[t]; c < frameStart[t + 1]; ++c) {
                    const double distance = std::abs(candidates[c].bin - state);
                    if (distance < best) {
                        best = distance;
                        f0 = candidates[c].f0;
                    }
                }
                track[t] = f0;
            }
            if (t > 0) state = from[static_cast<size_t>(t) * states + state];
        }

        // Voiced runs too short to be a note are taken as noise.
        for (int t = 0; t < frames;) {
            if (track[t] == 0) {
                ++t;
                continue;
            }
            int end = t;
            while (end < frames && track[end] != 0) ++end;
            if (end - t < kShortestVoicedRun) std::fill(track.begin() + t, track.begin() + end, 0.0);
            t = end;
        }
        return AlignedToFrameTimes(track);
    }
};

// The centred difference at lag τ (samples, fractional): the samples half a lag before each point of
// a stretch of `length` around `centre` against those half a lag after it, the pairs interpolated
// linearly; normalised by their energy (0 periodic, 1 unrelated). −1 where the stretch leaves the
// samples.
double CentredDifference(const std::vector<float>& samples, double centre, double tau, int length) {
    const double first = centre - length / 2.0 - tau / 2.0;
    const auto start = static_cast<int64_t>(std::floor(first));
    const auto last = static_cast<int64_t>(std::floor(first + length - 1 + tau)) + 1;
    if (start < 0 || last >= static_cast<int64_t>(samples.size())) return -1;
    const double fraction = first - start;  // both points of a pair share it
    const auto whole = static_cast<int64_t>(std::floor(tau + fraction));
    const double pairFraction = tau + fraction - whole;
    double differences = 0, energy = 0;
    for (int64_t j = 0; j < length; ++j) {
        const int64_t i = start + j;
        const double a = samples[i] + (samples[i + 1] - samples[i]) * fraction;
        const int64_t k = start + j + whole;
        const double b = samples[k] + (samples[k + 1] - samples[k]) * pairFraction;
        differences += (a - b) * (a - b);
        energy += a * a + b * b;
    }
    return energy > 0 ? differences / energy : -1;
}

namespace {

// The lag (samples) of the least centred difference within kRefineReach of `tau0` around `centre`,
// on a grid of a quarter sample refined by a parabola, and that difference; lag 0 where the least
// lies at the edge of the search or the stretch leaves the samples.
struct Periodicity {
    double tau = 0;
    double difference = 2;
};

#if defined(__x86_64__)
// CentredDifference at four lags, each lane of the AVX2 registers one lag: every lane takes the
// operations CentredDifference takes, in its order and in the same precisions (the interpolation's
// difference in single precision, the rest in double, no fused multiply-add), so each value is
// the one CentredDifference gives. `first` holds each lag's first sample from `base`, `pairs` its
// partner's, both within reach of `base`.
__attribute__((target("avx2"))) void FourLagsAvx2(const float* base, const int32_t* first, const int32_t* pairs,
                                                  const double* fraction, const double* pairFraction, int length,
                                                  double* sums, double* energies) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m256d fa = _mm256_loadu_pd(fraction), fb = _mm256_loadu_pd(pairFraction);
    __m256d sum = _mm256_setzero_pd(), energy = _mm256_setzero_pd();
    for (int j = 0; j < length; ++j) {
        const __m128 a0 = _mm_i32gather_ps(base + j, a, 4), a1 = _mm_i32gather_ps(base + j + 1, a, 4);
        const __m128 b0 = _mm_i32gather_ps(base + j, b, 4), b1 = _mm_i32gather_ps(base + j + 1, b, 4);
        const __m256d x = _mm256_add_pd(_mm256_cvtps_pd(a0), _mm256_mul_pd(_mm256_cvtps_pd(_mm_sub_ps(a1, a0)), fa));
        const __m256d y = _mm256_add_pd(_mm256_cvtps_pd(b0), _mm256_mul_pd(_mm256_cvtps_pd(_mm_sub_ps(b1, b0)), fb));
        const __m256d d = _mm256_sub_pd(x, y);
        sum = _mm256_add_pd(sum, _mm256_mul_pd(d, d));
        energy = _mm256_add_pd(energy, _mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y)));
    }
    _mm256_storeu_pd(sums, sum);
    _mm256_storeu_pd(energies, energy);
}
#endif

// CentredDifference at taus[0 … 3]: four lanes at once where the processor has AVX2 and the four
// stretches lie inside the samples, else one lag at a time.
void FourCentredDifferences(const std::vector<float>& samples, double centre, const double* taus, int length,
                            double* differences) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#else
    constexpr bool avx2 = false;
#endif
    int64_t starts[4], partners[4];
    double fraction[4], pairFraction[4];
    bool inside = avx2;
    for (int l = 0; l < 4 && inside; ++l) {
        const double first = centre - length / 2.0 - taus[l] / 2.0;
        const auto start = static_cast<int64_t>(std::floor(first));
        const auto last = static_cast<int64_t>(std::floor(first + length - 1 + taus[l])) + 1;
        inside = start >= 0 && last < static_cast<int64_t>(samples.size());
        fraction[l] = first - start;
        const auto whole = static_cast<int64_t>(std::floor(taus[l] + fraction[l]));
        pairFraction[l] = taus[l] + fraction[l] - whole;
        starts[l] = start;
        partners[l] = start + whole;
    }
    if (!inside) {
        for (int l = 0; l < 4; ++l) differences[l] = CentredDifference(samples, centre, taus[l], length);
        return;
    }
    const int64_t origin = *std::min_element(starts, starts + 4);
    int32_t first[4], pairs[4];
    for (int l = 0; l < 4; ++l) {
        first[l] = static_cast<int32_t>(starts[l] - origin);  // within a few periods of each other
        pairs[l] = static_cast<int32_t>(partners[l] - origin);
    }
    double sums[4] = {}, energies[4] = {};
#if defined(__x86_64__)
    FourLagsAvx2(samples.data() + origin, first, pairs, fraction, pairFraction, length, sums, energies);
#endif
    for (int l = 0; l < 4; ++l) differences[l] = energies[l] > 0 ? sums[l] / energies[l] : -1;
}

Periodicity NearestPeriod(const std::vector<float>& samples, int hop, double centre, double tau0) {
    const int length = std::clamp(static_cast<int>(kRefineLengthPeriods * tau0), std::min(hop, kIntegrationWindow), kIntegrationWindow);
    const double low = tau0 / (1.0 + kRefineReach), high = tau0 * (1.0 + kRefineReach);
    const double step = std::max(0.25, kRefineStepShare * tau0);
    // The lags in the order the search walks them, their differences four at a time.
    double taus[kMostRefineLags + 4], values[kMostRefineLags + 4];
    int lags = 0;
    for (double tau = low; tau <= high && lags < kMostRefineLags; tau += step) taus[lags++] = tau;
    for (int l = lags; l % 4 != 0; ++l) taus[l] = taus[l - 1];
    for (int l = 0; l < lags; l += 4) FourCentredDifferences(samples, centre, taus + l, length, values + l);
    Periodicity best;
    double before = -1, after = -1, previous = -1;
    bool takeNext = false;
    for (int l = 0; l < lags; ++l) {
        const double tau = taus[l];
        const double d = values[l];
        if (d < 0) return {};
        if (takeNext) {
            after = d;
            takeNext = false;
        }
        if (d < best.difference) {
            best = {tau, d};
            before = previous;
            after = -1;
            takeNext = true;
        }
        previous = d;
    }
    if (before < 0 || after < 0) return {};
    const double curvature = before + after - 2 * best.difference;
    const double shift = curvature > 0 ? std::clamp(0.5 * (before - after) / curvature, -1.0, 1.0) : 0.0;
    best.tau += shift * step;
    return best;
}

}  // namespace

void RefineAtFrameCentres(const std::vector<float>& samples, int rate, int hop, std::vector<double>& track) {
    auto centreOf = [hop](size_t k) { return (static_cast<double>(k) + 0.5) * hop; };
    const size_t frames = track.size();
    std::vector<double> refined = track;
    for (size_t k = 0; k < frames; ++k) {
        if (track[k] <= 0) continue;
        const Periodicity found = NearestPeriod(samples, hop, centreOf(k), rate / track[k]);
        if (found.tau > 0) refined[k] = rate / found.tau;
    }
    // Gaps of up to kLongestBridge frames between voiced runs: voiced where the frame's centre is
    // periodic near the line (in log frequency) between the gap's ends.
    for (size_t t = 1; t < frames; ++t) {
        if (track[t] != 0 || track[t - 1] == 0) continue;
        size_t end = t;
        while (end < frames && track[end] == 0) ++end;
        if (end < frames && end - t <= static_cast<size_t>(kLongestBridge)) {
            const double from = std::log2(refined[t - 1]), to = std::log2(refined[end]);
            for (size_t k = t; k < end; ++k) {
                const double line = from + (to - from) * static_cast<double>(k - t + 1) / static_cast<double>(end - t + 1);
                const Periodicity found = NearestPeriod(samples, hop, centreOf(k), rate / std::exp2(line));
                if (found.tau > 0 && found.difference < kBridgeDifference) refined[k] = rate / found.tau;
            }
        }
        t = end;
    }
    track = refined;
}

PitchTracker::PitchTracker(int rate, int hop, PitchRange range, int expectedFrames)
    : impl_(std::make_unique<Impl>(rate, hop, range)) {
    impl_->frameStart.reserve(static_cast<size_t>(expectedFrames) + 1);
    impl_->candidates.reserve(static_cast<size_t>(expectedFrames) * 4);
}
PitchTracker::~PitchTracker() = default;
int PitchTracker::windowLength() const { return impl_->windowLength(); }
void PitchTracker::addFrame(const float* window, bool quiet) { impl_->AddFrame(window, quiet); }
std::vector<double> PitchTracker::decode() const { return impl_->Decode(); }

}  // namespace voxtrope::analyser
