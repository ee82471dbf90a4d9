#include "speech_waves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "chip_levels.h"
#include "sound_source.h"

namespace voxtrope {
namespace {

// The SCC sounds 3,579,545 / (32 · (P + 1)) Hz (Konami SCC documentation); its period, counted as
// the dialect's detune, in eighths of a step from 440 Hz's 254.229 (as channel_cells does).
constexpr double kPeriodBase = 111860.78125;     // the SCC's f · (P + 1), Hz
constexpr double kFrameClocks = 3579545.0 / 60;  // MSX clocks in a frame
constexpr double kHeldWithinCents = 20;       // a period is held while the voice stays this near it

int16_t DetuneOfPeriod(int period) { return static_cast<int16_t>(std::lround((period - 254.229) * 8)); }

// The PSG's noise at volume `v` as loud as it sounds beside the SCC's waves, in the waves' units
// (a full-scale wave 1): the chips play at their own gains (chip_levels.h), so the noise chosen
// keeps its balance with the voice whatever those gains are.
double PsgNoiseLevel(int v) { return kPsgLevels[v] / 65535.0 * (kPsgGain / kSccGain); }

double Cents(double f) { return 1200 * std::log2(f); }

// With a bank: the period to write for a frame of `f0` Hz after `written` (-1 before any), a
// period already within kKeptWithinCents kept, a new one shortened by the half step its write
// loses on average. (Held as HeldPeriod holds it, the banks' digits fell by 0.04-0.08 in the
// speech bench.)
constexpr double kKeptWithinCents = 8;
int SccPeriodFor(double f0, int written) {
    const double steps = kPeriodBase / f0;  // P + 1 with nothing lost
    if (written >= 0 && std::abs(1200 * std::log2(steps / (written + 1))) <= kKeptWithinCents) return written;
    const double lost = written > 8 ? (written + 1) / 2.0 : 0.0;  // clocks; a halted channel loses none
    return static_cast<int>(std::clamp(std::round(steps * (1 - lost / kFrameClocks) - 1), 9.0, 4004.0));
}

// One SCC channel's period as written frame by frame. Writing a period restarts the step in
// progress: the wave jumps back by up to a step (1/32 of its period), which for harmonic k is a
// jump of its phase by up to k/32 of a turn, and a voice written anew every frame sounds as much
// rough as voiced. So a period, once written, is held while the voice stays within
// kHeldWithinCents of it, and a new one is aimed at the middle of the frames ahead that it can
// hold the same way; it is shortened by the half step its write loses on average, spread over
// those frames.
class HeldPeriod {
public:
    // The period for frame `i` at `f` Hz; `ahead(j)` gives the pitch (Hz) the channel is to sound
    // in frame j > i, or 0 where the run of the channel's frames at this pitch ends.
    template <typename Ahead>
    int at(size_t i, double f, Ahead ahead) {
        if (written_ >= 0 && std::abs(Cents(f) - Cents(held_)) <= kHeldWithinCents) return written_;
        double low = Cents(f), high = low;
        size_t frames = 1;
        for (size_t j = i + 1;; ++j) {
            const double next = ahead(j);
            if (!(next > 0)) break;
            const double c = Cents(next);
            if (std::max(high, c) - std::min(low, c) > 2 * kHeldWithinCents) break;
            low = std::min(low, c);
            high = std::max(high, c);
            ++frames;
        }
        held_ = std::exp2((low + high) / 2 / 1200);
        const double steps = kPeriodBase / held_;  // P + 1 with nothing lost
        const double lost = written_ > 8 ? (written_ + 1) / 2.0 : 0.0;  // clocks; a halted channel loses none
        const int period = static_cast<int>(
            std::clamp(std::round(steps * (1 - lost / (kFrameClocks * static_cast<double>(frames))) - 1), 9.0, 4004.0));
        written_ = period;
        return period;
    }
    // A period written for something else (the hiss's buzz): the voice's next frame writes anew.
    int fixed(double f) {
        const int period = static_cast<int>(std::clamp(std::round(kPeriodBase / f - 1), 9.0, 4004.0));
        if (period != written_) {
            written_ = period;
            held_ = kPeriodBase / (period + 1);
        }
        return period;
    }

private:
    int written_ = -1;  // the period last written, -1 before any
    double held_ = 0;   // the pitch it was aimed at, Hz
};

constexpr double kFloorDb = -60;        // harmonics below their frame's strongest by more count as this
constexpr double kSilentBelowDb = -45;  // frames this far below the loudest voiced frame are silent
constexpr double kNoiseBelowDb = -35;   // noise this far below the loudest voiced frame is silent
constexpr double kHissFrom = 5000;      // Hz: an unvoiced noise centred here or above is buzzed on the SCC
constexpr double kHissPitch = 470;      // Hz: the buzz's fundamental, its harmonics 8-15 at 3.8-7 kHz

// The PSG noise period (1-31) whose noise has its centre nearest `centre` Hz. The noise is the
// shift register's output held for 1 / R s, R = 111,860.78 / NP Hz (AY-3-8910 data manual), so
// its power density goes as sinc²(f / R); its centre is the power-weighted mean frequency over
// 1-11 kHz, as the analyser measures a frame's (speech_analysis.h). Even NP 1 centres at only
// about 6 kHz: a hiss above that gets the brightest noise the chip has.
int NoisePeriodFor(double centre) {
    static const std::array<double, 32> centres = [] {
        std::array<double, 32> c{};
        for (int np = 1; np <= 31; ++np) {
            const double rate = kPeriodBase / np;
            double moment = 0, power = 0;
            for (double f = 1005; f < 11000; f += 10) {
                const double x = M_PI * f / rate;
                const double density = std::pow(std::sin(x) / x, 2);
                moment += f * density;
                power += density;
            }
            c[np] = moment / power;
        }
        return c;
    }();
    int best = 1;
    for (int np = 2; np <= 31; ++np) {
        if (std::abs(std::log(centres[np] / centre)) < std::abs(std::log(centres[best] / centre))) best = np;
    }
    return best;
}

// The harmonics 1-15 of a voiced frame, linear.
void Amplitudes(const speech::SpeechFrame& frame, double* a) {
    for (int k = 0; k < kSpeechHarmonics; ++k) a[k] = speech::LevelOf(frame.harmonics[k]);
}

// The second channel's harmonics 1-15 at 2·f0: the even harmonics 16-30 of the frame's f0 (its
// harmonics 8-15); the first channel holds everything below.
void UpperAmplitudes(const speech::SpeechFrame& frame, double* b) {
    for (int k = 1; k <= kSpeechHarmonics; ++k) {
        b[k - 1] = 2 * k > kSpeechHarmonics ? speech::LevelOf(frame.harmonics[2 * k - 1]) : 0.0;
    }
}

// Schroeder's phases for the voiced frames' mean shares of power in the harmonics `amplitudes`
// gives (15 of a frame). One set for the whole recording: a wave changed in mid-period then
// changes only the harmonics' levels, never where the period's peak falls, so the pitch heard
// stays the period written.
template <typename AmplitudesOf>
HarmonicPhases RecordingPhases(const std::vector<speech::SpeechFrame>& frames, const std::vector<size_t>& voiced,
                               AmplitudesOf amplitudes) {
    double shares[kSpeechHarmonics] = {};
    for (size_t i : voiced) {
        double a[kSpeechHarmonics], power = 0;
        amplitudes(frames[i], a);
        for (int k = 0; k < kSpeechHarmonics; ++k) power += a[k] * a[k];
        for (int k = 0; k < kSpeechHarmonics && power > 0; ++k) shares[k] += a[k] * a[k] / power;
    }
    return SchroederPhases(shares);
}

// The peak of a wave as the chip's output at full volume, full scale 1.
double Peak(const SpeechWave& wave) {
    int peak = 0;
    for (int8_t b : wave) peak = std::max(peak, std::abs(static_cast<int>(b)));
    return peak / 128.0;
}

// RMS of a wave as the chip's output at full volume, full scale 1.
double WaveRms(const SpeechWave& wave) {
    double sum = 0;
    for (int8_t b : wave) sum += static_cast<double>(b) * b;
    return std::sqrt(sum / 32) / 128;
}

// The dB levels of a frame's harmonics against its strongest, floored: what the bank clusters.
std::array<double, kSpeechHarmonics> Shape(const speech::SpeechFrame& frame) {
    double a[kSpeechHarmonics];
    Amplitudes(frame, a);
    const double peak = *std::max_element(a, a + kSpeechHarmonics);
    std::array<double, kSpeechHarmonics> shape{};
    for (int k = 0; k < kSpeechHarmonics; ++k) {
        shape[k] = peak > 0 && a[k] > 0 ? std::max(kFloorDb, 20 * std::log10(a[k] / peak)) : kFloorDb;
    }
    return shape;
}

double Distance(const std::array<double, kSpeechHarmonics>& x, const std::array<double, kSpeechHarmonics>& y) {
    double sum = 0;
    for (int k = 0; k < kSpeechHarmonics; ++k) sum += (x[k] - y[k]) * (x[k] - y[k]);
    return sum;
}

// k-means over the shapes: the centre each shape belongs to, and the centres.
std::vector<int> Cluster(const std::vector<std::array<double, kSpeechHarmonics>>& shapes, int k,
                         std::vector<std::array<double, kSpeechHarmonics>>& centres) {
    const size_t n = shapes.size();
    // k-means++ seeding with a fixed linear congruential sequence, so a run gives the same text.
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto uniform = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    centres.assign(1, shapes[static_cast<size_t>(uniform() * static_cast<double>(n))]);
    std::vector<double> nearest(n, std::numeric_limits<double>::max());
    while (static_cast<int>(centres.size()) < k) {
        double total = 0;
        for (size_t i = 0; i < n; ++i) {
            nearest[i] = std::min(nearest[i], Distance(shapes[i], centres.back()));
            total += nearest[i];
        }
        if (!(total > 0)) break;  // fewer distinct shapes than centres
        double pick = uniform() * total;
        size_t chosen = n - 1;
        for (size_t i = 0; i < n; ++i) {
            pick -= nearest[i];
            if (pick < 0) {
                chosen = i;
                break;
            }
        }
        centres.push_back(shapes[chosen]);
    }
    std::vector<int> owner(n, 0);
    for (int round = 0; round < 30; ++round) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            int best = 0;
            double bestDistance = std::numeric_limits<double>::max();
            for (size_t c = 0; c < centres.size(); ++c) {
                const double d = Distance(shapes[i], centres[c]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int>(c);
                }
            }
            moved = moved || owner[i] != best;
            owner[i] = best;
        }
        if (!moved && round > 0) break;
        std::vector<std::array<double, kSpeechHarmonics>> sums(centres.size(), std::array<double, kSpeechHarmonics>{});
        std::vector<int> counts(centres.size(), 0);
        for (size_t i = 0; i < n; ++i) {
            for (int h = 0; h < kSpeechHarmonics; ++h) sums[static_cast<size_t>(owner[i])][h] += shapes[i][h];
            ++counts[static_cast<size_t>(owner[i])];
        }
        for (size_t c = 0; c < centres.size(); ++c) {
            if (counts[c] == 0) continue;  // an empty centre stays where it was
            for (int h = 0; h < kSpeechHarmonics; ++h) centres[c][h] = sums[c][h] / counts[c];
        }
    }
    return owner;
}

// A wave at `level` (V/16 with the wave at full peak): the volume step at or above it, and the
// wave scaled down the rest of the way. False when that is too quiet to sound.
bool Place(const SpeechWave& wave, double level, int& volume, SpeechWave& scaled) {
    volume = static_cast<int>(std::clamp(std::ceil(16 * level), 1.0, 15.0));
    const double scale = std::min(1.0, 16 * level / volume);
    for (int b = 0; b < 32; ++b) scaled[b] = static_cast<int8_t>(std::lround(wave[b] * scale));
    if (16 * level < 0.25 || WaveRms(scaled) == 0) {
        volume = 0;
        return false;
    }
    return true;
}

// The index in `waves` of a channel's wave: the one it played last when the same, else a new one.
int WaveIndex(std::vector<SpeechWave>& waves, const SpeechWave& wave, int last) {
    if (last >= 0 && waves[static_cast<size_t>(last)] == wave) return last;
    waves.push_back(wave);
    return static_cast<int>(waves.size() - 1);
}

// The voice as the waves are to carry it. The waves change only once a frame, each change a
// step in the harmonics' levels 60 times a second: for a low voice those steps put sidebands
// half-way between its harmonics and blur them, and they make a rough voice of what was smooth.
// So the voiced frames' harmonic levels and loudness are averaged over their voiced neighbours
// (kSmoothedFrames either side, weights 1, 2, 1, in dB), and a gap of at most kBridgedFrames unvoiced frames between
// voiced ones, no quieter than kBridgedWithinDb below them, is voiced too (its pitch and
// harmonics taken across from either side, its loudness its own at most): a voice does not stop
// for a frame or two where the tracker lost it.
constexpr int kBridgedFrames = 2;
constexpr double kBridgedWithinDb = 10;
constexpr int kSmoothedFrames = 1;

std::vector<speech::SpeechFrame> SteadiedVoice(const std::vector<speech::SpeechFrame>& given) {
    std::vector<speech::SpeechFrame> frames = given;
    const size_t n = frames.size();
    for (size_t i = 1; i < n; ++i) {
        if (frames[i].voiced() || !frames[i - 1].voiced()) continue;
        size_t end = i;  // the first voiced frame after the gap
        while (end < n && !frames[end].voiced() && end - i < kBridgedFrames) ++end;
        if (end == n || !frames[end].voiced()) continue;
        const speech::SpeechFrame& before = frames[i - 1];
        const speech::SpeechFrame& after = frames[end];
        const int quieter = std::max(before.loudness, after.loudness);  // codes are attenuations
        bool loud = true;
        for (size_t j = i; j < end; ++j) loud = loud && frames[j].loudness <= quieter + kBridgedWithinDb * 100;
        if (!loud) continue;
        for (size_t j = i; j < end; ++j) {
            const double t = static_cast<double>(j - i + 1) / static_cast<double>(end - i + 1);
            auto across = [t](uint16_t a, uint16_t b) {
                if (a == speech::kSilentLevel || b == speech::kSilentLevel) return speech::kSilentLevel;
                return static_cast<uint16_t>(std::lround(a + t * (b - a)));
            };
            speech::SpeechFrame& frame = frames[j];
            frame.pitch = static_cast<uint16_t>(std::lround(std::exp2(std::log2(before.pitch) + t * (std::log2(after.pitch) - std::log2(before.pitch)))));
            frame.loudness = std::max(frame.loudness, across(before.loudness, after.loudness));
            for (int k = 0; k < speech::kHarmonics; ++k) frame.harmonics[k] = across(before.harmonics[k], after.harmonics[k]);
        }
        i = end;
    }
    const std::vector<speech::SpeechFrame> bridged = frames;
    for (size_t i = 0; i < n; ++i) {
        if (!bridged[i].voiced()) continue;
        const auto smoothed = [&](auto level) {
            double sum = 0, weights = 0;
            for (int d = -kSmoothedFrames; d <= kSmoothedFrames; ++d) {
                const auto j = static_cast<ptrdiff_t>(i) + d;
                if (j < 0 || j >= static_cast<ptrdiff_t>(n) || !bridged[static_cast<size_t>(j)].voiced()) continue;
                const uint16_t code = level(bridged[static_cast<size_t>(j)]);
                if (code == speech::kSilentLevel) continue;
                const double w = kSmoothedFrames + 1 - std::abs(d);
                sum += w * code;
                weights += w;
            }
            return static_cast<uint16_t>(std::lround(sum / weights));
        };
        if (bridged[i].loudness != speech::kSilentLevel) {
            frames[i].loudness = smoothed([](const speech::SpeechFrame& f) { return f.loudness; });
        }
        for (int k = 0; k < speech::kHarmonics; ++k) {
            if (bridged[i].harmonics[k] == speech::kSilentLevel) continue;
            frames[i].harmonics[k] = smoothed([k](const speech::SpeechFrame& f) { return f.harmonics[k]; });
        }
    }
    return frames;
}

// Whether the voiced frames' median f0 lies below kLowVoiceBelowHz.
bool LowVoice(const std::vector<speech::SpeechFrame>& frames) {
    std::vector<int> pitches;
    for (const speech::SpeechFrame& frame : frames) {
        if (frame.voiced()) pitches.push_back(frame.pitch);
    }
    if (pitches.empty()) return false;
    std::nth_element(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2), pitches.end());
    return pitches[pitches.size() / 2] / 16.0 < kLowVoiceBelowHz;
}

}  // namespace

HarmonicPhases SchroederPhases(const double* power) {
    double total = 0;
    for (int k = 0; k < kSpeechHarmonics; ++k) total += power[k];
    HarmonicPhases phases{};
    if (!(total > 0)) return phases;
    // φ_n = −2π Σ_{l<n} (n − l) p_l, p_l the share of harmonic l in the power.
    for (int n = 1; n <= kSpeechHarmonics; ++n) {
        double sum = 0;
        for (int l = 1; l < n; ++l) sum += (n - l) * power[l - 1] / total;
        phases[n - 1] = -2 * M_PI * sum;
    }
    return phases;
}

SpeechWave SynthesiseWave(const double* amplitudes, const HarmonicPhases& phases, double* peakOut) {
    SpeechWave wave{};
    double x[32], peak = 0;
    for (int i = 0; i < 32; ++i) {
        x[i] = 0;
        for (int k = 1; k <= kSpeechHarmonics; ++k) x[i] += amplitudes[k - 1] * std::cos(2 * M_PI * k * i / 32 + phases[k - 1]);
        peak = std::max(peak, std::abs(x[i]));
    }
    if (peakOut != nullptr) *peakOut = peak;
    if (!(peak > 0)) return wave;
    for (int i = 0; i < 32; ++i) wave[i] = static_cast<int8_t>(std::lround(127 * x[i] / peak));
    return wave;
}

int DefaultSpeechChannels(const std::vector<speech::SpeechFrame>& frames, int bank) {
    return bank == 0 && LowVoice(frames) ? 2 : 1;
}

SpeechScore BuildSpeech(const std::vector<speech::SpeechFrame>& given, int bank, int channels) {
    if (channels == 0) channels = DefaultSpeechChannels(given, bank);
    // A low voice with a waveform every frame is steadied and sounds its waves alone (see
    // SteadiedVoice and the noise below); a higher one's harmonics lie far enough apart that the
    // frame's steps fall near them, and its noise above harmonic 30 is hiss above 6 kHz.
    const bool steadied = bank == 0 && LowVoice(given);
    const std::vector<speech::SpeechFrame> frames = steadied ? SteadiedVoice(given) : given;
    SpeechScore score;
    score.cells.resize(frames.size());
    // The loudest voiced frame sets the gates; in a whisper, where no frame is voiced, the loudest
    // frame of any kind, so that its noise sounds.
    const bool whisper = std::none_of(frames.begin(), frames.end(), [](const speech::SpeechFrame& f) { return f.voiced(); });
    double loudest = 0;
    for (const speech::SpeechFrame& frame : frames) {
        if (frame.voiced() || whisper) loudest = std::max(loudest, speech::LevelOf(frame.loudness));
    }
    if (!(loudest > 0)) return score;

    // Each voiced frame's own wave at full peak, or its bank wave.
    std::vector<size_t> voiced;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].voiced() && speech::LevelOf(frames[i].loudness) >= loudest * std::pow(10.0, kSilentBelowDb / 20)) {
            voiced.push_back(i);
        }
    }
    const HarmonicPhases phases = RecordingPhases(frames, voiced, Amplitudes);
    std::vector<int> waveOf(frames.size(), -1);
    std::vector<double> peakOf(frames.size(), 0.0);  // each frame's own wave: its peak before scaling
    if (bank > 0 && !voiced.empty()) {
        std::vector<std::array<double, kSpeechHarmonics>> shapes, centres;
        for (size_t i : voiced) shapes.push_back(Shape(frames[i]));
        const std::vector<int> owner = Cluster(shapes, std::min<int>(bank, static_cast<int>(voiced.size())), centres);
        for (const auto& centre : centres) {
            double a[kSpeechHarmonics];
            for (int k = 0; k < kSpeechHarmonics; ++k) a[k] = centre[k] <= kFloorDb ? 0.0 : std::pow(10.0, centre[k] / 20);
            score.waves.push_back(SynthesiseWave(a, phases));
        }
        for (size_t j = 0; j < voiced.size(); ++j) waveOf[voiced[j]] = owner[j];
    } else {
        for (size_t i : voiced) {
            double a[kSpeechHarmonics];
            Amplitudes(frames[i], a);
            score.waves.push_back(SynthesiseWave(a, phases, &peakOf[i]));
            waveOf[i] = static_cast<int>(score.waves.size() - 1);
        }
    }

    // One gain for the recording: the loud voiced frames reach V15 with their wave at full peak.
    double gain = std::numeric_limits<double>::max();
    for (size_t i : voiced) {
        const double rms = speech::LevelOf(frames[i].loudness);
        const double full = WaveRms(score.waves[static_cast<size_t>(waveOf[i])]) * 15 / 16;
        if (rms >= loudest / 2 && full > 0) gain = std::min(gain, full / rms);
    }
    if (gain == std::numeric_limits<double>::max()) gain = 0;
    // A whisper has no wave to be loud beside: its loudest frame's noise is the PSG's loudest.
    if (whisper) gain = PsgNoiseLevel(15) / loudest;

    const HarmonicPhases upperPhases = channels == 2 ? RecordingPhases(frames, voiced, UpperAmplitudes) : HarmonicPhases{};
    std::vector<SpeechWave> used;  // the waves as scaled, a channel's repeats merged
    HeldPeriod period, upperPeriod;
    int bankPeriod = -1;  // with a bank, the period last written
    // The pitch (Hz) times `multiple` of the voiced frame j that sounds, 0 past the run of them.
    const auto voiceAt = [&](double multiple) {
        return [&frames, &waveOf, multiple](size_t j) {
            return j < frames.size() && waveOf[j] >= 0 ? multiple * frames[j].pitch / 16.0 : 0.0;
        };
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const speech::SpeechFrame& frame = frames[i];
        SpeechCell& cell = score.cells[i];
        if (waveOf[i] >= 0) {
            const SpeechWave& wave = score.waves[static_cast<size_t>(waveOf[i])];
            const double r = WaveRms(wave);
            const double q = r > 0 ? gain * speech::LevelOf(frame.loudness) / r : 0;  // V/16 at full peak
            if (bank > 0) {
                cell.volume = static_cast<int>(std::clamp(std::lround(16 * q), 0L, 15L));
                cell.wave = cell.volume > 0 ? waveOf[i] : -1;
            } else {
                SpeechWave scaled{};
                if (Place(wave, q, cell.volume, scaled)) {
                    cell.wave = WaveIndex(used, scaled, i > 0 ? score.cells[i - 1].wave : -1);
                    if (channels == 2) {
                        // The upper harmonics as loud as the lower ones sound: the same V/16 per
                        // unit of the frame's harmonic amplitudes on both channels.
                        double b[kSpeechHarmonics], upperPeak = 0;
                        UpperAmplitudes(frame, b);
                        const SpeechWave upper = SynthesiseWave(b, upperPhases, &upperPeak);
                        const double sounding = cell.volume * std::min(1.0, 16 * q / cell.volume) / 16;
                        const double level = peakOf[i] > 0 ? sounding * upperPeak / peakOf[i] : 0;
                        if (Place(upper, level, cell.upperVolume, scaled)) {
                            cell.upperWave = WaveIndex(used, scaled, i > 0 ? score.cells[i - 1].upperWave : -1);
                            cell.upperDetune = DetuneOfPeriod(upperPeriod.at(i, 2 * frame.pitch / 16.0, voiceAt(2)));
                        }
                    }
                }
            }
            if (cell.wave >= 0 && bank > 0) {
                bankPeriod = SccPeriodFor(frame.pitch / 16.0, bankPeriod);
                cell.detune = DetuneOfPeriod(bankPeriod);
            } else if (cell.wave >= 0) {
                cell.detune = DetuneOfPeriod(period.at(i, frame.pitch / 16.0, voiceAt(1)));
            }
        }
        // The noise of consonants, and beside the waves what lies above their harmonics (a voiced
        // fricative's hiss) unless the voice is steadied: noise over a low voice's harmonics
        // masks what makes it a voice (SWIPE' heard an
        // en+m3 sentence's render voiced on 56 % of the sentence's voiced frames with it, 67 %
        // without).
        const bool heard = cell.wave < 0 || !steadied;
        if (heard && speech::LevelOf(frame.noise) >= loudest * std::pow(10.0, kNoiseBelowDb / 20) && frame.noiseCentre != 0) {
            const double noise = gain * speech::LevelOf(frame.noise);
            if (cell.wave < 0 && frame.noiseCentre >= kHissFrom && bank == 0) {
                // A hiss centred high (s, z) has its power above 4 kHz, where the PSG's noise has
                // least: the second channel buzzes there instead, harmonics 8-15 of 470 Hz at equal
                // levels (3.8-7 kHz), as loud as the noise.
                static const SpeechWave hiss = [] {
                    double a[kSpeechHarmonics] = {};
                    for (int k = 8; k <= 15; ++k) a[k - 1] = 1;
                    return SynthesiseWave(a, SchroederPhases(a));
                }();
                SpeechWave scaled{};
                if (Place(hiss, noise / WaveRms(hiss), cell.upperVolume, scaled)) {
                    cell.upperWave = WaveIndex(used, scaled, i > 0 ? score.cells[i - 1].upperWave : -1);
                    cell.upperDetune = DetuneOfPeriod(upperPeriod.fixed(kHissPitch));
                    continue;
                }
            }
            // The PSG volume nearest in dB; the noise period whose spectrum has its centre nearest.
            int best = 1;
            for (int v = 1; v <= 15; ++v) {
                if (std::abs(std::log(PsgNoiseLevel(v) / noise)) < std::abs(std::log(PsgNoiseLevel(best) / noise))) best = v;
            }
            // Beside waves, no louder than the room their peaks leave below full scale.
            const std::vector<SpeechWave>& waves = bank > 0 ? score.waves : used;
            double room = 1;
            if (cell.wave >= 0) room -= Peak(waves[static_cast<size_t>(cell.wave)]) * cell.volume / 16;
            if (cell.upperWave >= 0) room -= Peak(waves[static_cast<size_t>(cell.upperWave)]) * cell.upperVolume / 16;
            while (best > 0 && PsgNoiseLevel(best) > room) --best;
            if (best == 0) continue;
            cell.noiseVolume = best;
            cell.noisePeriod = NoisePeriodFor(frame.noiseCentre);
        }
    }
    if (bank == 0) score.waves = std::move(used);
    return score;
}

}  // namespace voxtrope
