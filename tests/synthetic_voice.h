// Recordings with a known answer, synthesised at the analysis rate: harmonic tones following any
// pitch curve, white noise, noise added at a set signal-to-noise ratio, and sung phrases (a glottal
// source through vowel formants, with vibrato, portamento, breath and consonant gaps) whose pitch is
// known in every sample. Shared by the accuracy tests and the analyser benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace voxtrope::test {

// Samples whose pitch follows f0(t) (Hz at t seconds), harmonics of amplitude 1/k up to 5 kHz, peak
// about `level`.
inline std::vector<float> HarmonicTone(double seconds, int rate, const std::function<double(double)>& f0,
                                       double level = 0.5) {
    const auto length = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(length);
    double phase = 0;  // in cycles of the fundamental
    for (size_t i = 0; i < length; ++i) {
        const double f = f0(static_cast<double>(i) / rate);
        double value = 0;
        for (int k = 1; k * f < 5000; ++k) value += std::sin(2 * M_PI * k * phase) / k;
        samples[i] = static_cast<float>(level * 0.5 * value);
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return samples;
}

inline std::vector<float> WhiteNoise(double seconds, int rate, double deviation, unsigned seed) {
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, deviation);
    for (float& x : samples) x = static_cast<float>(noise(random));
    return samples;
}

// Adds white noise at the given signal-to-noise ratio (dB, by RMS).
inline std::vector<float> WithNoise(std::vector<float> samples, double snrDb, unsigned seed) {
    double power = 0;
    for (float x : samples) power += static_cast<double>(x) * x;
    power /= static_cast<double>(samples.size());
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10.0)));
    for (float& x : samples) x = static_cast<float>(x + noise(random));
    return samples;
}

// ---- Sung phrases ----------------------------------------------------------------------------

enum class VoiceType { Bass, Alto, Soprano };

// A sung recording and its pitch: f0 of every sample in Hz, 0 where the voice does not sound
// (breaths, consonants, pauses).
struct SungRecording {
    std::vector<float> samples;
    std::vector<float> f0;
    int rate = 0;
    // The notes sung: onset and offset in seconds, MIDI note number. A portamento's middle parts
    // the two notes it joins.
    struct Note {
        double onset, offset;
        int note;
    };
    std::vector<Note> notes;

    // The pitch at t seconds, 0 outside the voiced stretches.
    double pitchAt(double t) const {
        const auto i = static_cast<long>(std::lround(t * rate));
        return i >= 0 && i < static_cast<long>(f0.size()) ? f0[static_cast<size_t>(i)] : 0.0;
    }
};

// The three lowest formants of five vowels (Hz), men's and women's (Peterson & Barney, JASA 1952),
// and their bandwidths.
struct Vowel {
    double formant[3];
};
inline constexpr Vowel kMaleVowels[] = {
    {{730, 1090, 2440}}, {{530, 1840, 2480}}, {{270, 2290, 3010}}, {{570, 840, 2410}}, {{300, 870, 2240}}};
inline constexpr Vowel kFemaleVowels[] = {
    {{850, 1220, 2810}}, {{610, 2330, 2990}}, {{310, 2790, 3310}}, {{590, 920, 2710}}, {{370, 950, 2670}}};
inline constexpr double kFormantBandwidth[] = {70, 100, 140};

// The gain of a two-pole resonance at f, 1 at 0 Hz.
inline double ResonanceGain(double f, double centre, double bandwidth) {
    const double b = bandwidth / 2;
    return (centre * centre + b * b) /
           std::sqrt(((f - centre) * (f - centre) + b * b) * ((f + centre) * (f + centre) + b * b));
}

// Sings `seconds` of phrases in the voice's range, chosen at random from `seed`: each phrase opens
// after an audible breath and holds 3-7 notes of 0.25-0.9 s on the vowels a e i o u; notes follow
// each other legato by a portamento (steps of 1-7 semitones in 30-80 ms, now and then an octave in
// 80-120 ms) or across a consonant gap of 60-120 ms (a fricative, or a stop's silence and burst),
// which a note repeated at its own pitch always takes; a vibrato of 5-6.5 Hz and ±30-80 cents sets in on notes longer than 0.4 s. Altos and sopranos
// tune the first formant to twice the pitch on three notes in ten, with a bandwidth of 60-100 Hz
// (resonance tuning: the second harmonic then stands 12-18 dB above the first, a classic cause of
// octave errors). The source's harmonics fall by 6 dB an octave and are scaled to the note's
// loudness whatever the vowel; aspiration noise lies about 35 dB below the voice, the room's noise
// 60 dB. The pitch counts as sounding where the voice is within 30 dB of its note's level.
inline SungRecording SingPhrases(VoiceType type, double seconds, int rate, unsigned seed) {
    std::mt19937 random(seed);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const double lowest = type == VoiceType::Bass ? 41 : type == VoiceType::Alto ? 53 : 60;     // MIDI note
    const double highest = type == VoiceType::Bass ? 64 : type == VoiceType::Alto ? 77 : 81;    // E4, F5, A5
    const Vowel* vowels = type == VoiceType::Bass ? kMaleVowels : kFemaleVowels;

    // The plan, as stretches of sound: per sample the target pitch, vowel, voice level and noise.
    const auto length = static_cast<size_t>(seconds * rate);
    SungRecording out;
    out.rate = rate;
    out.samples.assign(length, 0.0f);
    out.f0.assign(length, 0.0f);
    std::vector<float> level(length, 0.0f);      // voice amplitude
    std::vector<float> noteLevel(length, 0.0f);  // the same without the onsets' and releases' ramps
    std::vector<float> noiseLevel(length, 0.0f);  // breath or consonant noise amplitude
    std::vector<uint8_t> bright(length, 0);       // 1: the noise is a fricative (high-passed)
    std::vector<uint8_t> vowelOf(length, 0);
    std::vector<uint8_t> tuned(length, 0);        // > 0: the first formant follows twice the pitch, this
                                                  // bandwidth in Hz

    auto at = [&](double t) { return std::min(length, static_cast<size_t>(std::max(0.0, t) * rate)); };
    auto ramp = [](double x) { return x <= 0 ? 0.0 : x >= 1 ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * x); };

    double t = uniform(0.2, 0.4);
    double note = std::round(uniform(lowest + 4, highest - 4));
    while (t < seconds - 1.0) {
        // A breath.
        const double breath = uniform(0.25, 0.5);
        for (size_t i = at(t); i < at(t + breath); ++i) {
            const double x = (static_cast<double>(i) / rate - t) / breath;
            noiseLevel[i] = static_cast<float>(0.02 * std::sin(M_PI * x));
        }
        t += breath + uniform(0.05, 0.15);
        const int notes = std::uniform_int_distribution<int>(3, 7)(random);
        const double loudness = uniform(0.15, 0.4);
        double voiceStart = t;  // where the present voiced stretch began
        double glideMiddle = -1;  // where a portamento into the next note is half done
        for (int n = 0; n < notes && t < seconds - 1.0; ++n) {
            const double duration = uniform(0.25, 0.9);
            const int vowel = std::uniform_int_distribution<int>(0, 4)(random);
            const bool tuneFirstFormant = type != VoiceType::Bass && uniform(0, 1) < 0.3;
            const auto tunedBandwidth = static_cast<uint8_t>(uniform(60, 100));
            const double f = 440.0 * std::exp2((note - 69) / 12.0);
            const double vibratoRate = uniform(5.0, 6.5), vibratoDepth = uniform(30, 80), vibratoPhase = uniform(0, 6.3);
            const double noteStart = t;
            const double end = std::min(t + duration, seconds - 0.5);
            out.notes.push_back({glideMiddle >= 0 ? glideMiddle : noteStart, end, static_cast<int>(note)});
            glideMiddle = -1;
            for (size_t i = at(noteStart); i < at(end); ++i) {
                const double u = static_cast<double>(i) / rate - noteStart;
                double cents = 0;
                if (duration > 0.4) {
                    const double depth = vibratoDepth * ramp((u - 0.15) / 0.2);
                    cents = depth * std::sin(2 * M_PI * vibratoRate * u + vibratoPhase);
                }
                out.f0[i] = static_cast<float>(f * std::exp2(cents / 1200));
                level[i] = noteLevel[i] = static_cast<float>(loudness * (1 + 0.2 * u / duration));
                vowelOf[i] = static_cast<uint8_t>(vowel);
                tuned[i] = tuneFirstFormant ? tunedBandwidth : 0;
            }
            t = end;
            if (n + 1 == notes) break;
            // The next note, a step away, kept in range.
            static constexpr int kSteps[] = {1, 1, 2, 2, 2, 3, 3, 4, 5, 5, 7, 12};
            int step = kSteps[std::uniform_int_distribution<int>(0, 11)(random)];
            if (uniform(0, 1) < 0.5) step = -step;
            if (note + step > highest || note + step < lowest) step = -step;
            if (note + step > highest || note + step < lowest) step = 0;
            const double next = note + step;
            // A note repeated at its pitch is sung anew across a consonant, never glided into.
            const bool legato = uniform(0, 1) < 0.75;
            if (legato && step != 0) {
                // Portamento: the pitch glides in log frequency along a raised cosine.
                const double glide = std::abs(step) <= 7 ? uniform(0.03, 0.08) : uniform(0.08, 0.12);
                const double from = out.f0[at(t) - 1];
                const double to = 440.0 * std::exp2((next - 69) / 12.0);
                for (size_t i = at(t); i < at(t + glide); ++i) {
                    const double x = (static_cast<double>(i) / rate - t) / glide;
                    out.f0[i] = static_cast<float>(from * std::pow(to / from, ramp(x)));
                    level[i] = noteLevel[i] = level[at(t) - 1];
                    vowelOf[i] = vowelOf[at(t) - 1];
                    tuned[i] = tuned[at(t) - 1];
                }
                glideMiddle = t + glide / 2;
                out.notes.back().offset = glideMiddle;
                t += glide;
            } else {
                // A consonant: the voice releases over 30 ms, then a fricative or a stop (silence
                // and a burst), then the voice sets in again over 20 ms.
                for (size_t i = at(voiceStart); i < at(voiceStart + 0.02); ++i) {
                    level[i] = static_cast<float>(level[i] * ramp((static_cast<double>(i) / rate - voiceStart) / 0.02));
                }
                for (size_t i = at(t - 0.03); i < at(t); ++i) {
                    level[i] = static_cast<float>(level[i] * ramp((t - static_cast<double>(i) / rate) / 0.03));
                }
                const double gap = uniform(0.06, 0.12);
                const bool fricative = uniform(0, 1) < 0.5;
                for (size_t i = at(t); i < at(t + gap); ++i) {
                    const double x = (static_cast<double>(i) / rate - t) / gap;
                    if (fricative) {
                        noiseLevel[i] = static_cast<float>(0.3 * loudness * std::sin(M_PI * x));
                        bright[i] = 1;
                    } else if (x > 0.7) {
                        noiseLevel[i] = static_cast<float>(0.5 * loudness * (1 - x) / 0.3);
                        bright[i] = 1;
                    }
                }
                t += gap;
                voiceStart = t;
            }
            note = next;
        }
        // The phrase's release and its first onset.
        for (size_t i = at(voiceStart); i < at(voiceStart + 0.02); ++i) {
            level[i] = static_cast<float>(level[i] * ramp((static_cast<double>(i) / rate - voiceStart) / 0.02));
        }
        for (size_t i = at(t - 0.04); i < at(t); ++i) {
            level[i] = static_cast<float>(level[i] * ramp((t - static_cast<double>(i) / rate) / 0.04));
        }
        t += uniform(0.2, 0.6);
    }

    // The sound: harmonics by the Chebyshev recurrence sin(kφ) = 2 cos φ sin((k−1)φ) − sin((k−2)φ),
    // each weighted by the source and the vowel's formants (moving to the next vowel over 40 ms),
    // recomputed every 32 samples.
    std::normal_distribution<double> gauss(0.0, 1.0);
    double phase = 0, formant[3] = {vowels[0].formant[0], vowels[0].formant[1], vowels[0].formant[2]};
    const double follow = 32.0 / (0.015 * rate);  // the formants' time constant: 15 ms
    std::vector<double> weight;
    double lowPassed = 0, previousNoise = 0;
    for (size_t i = 0; i < length; ++i) {
        const double f = out.f0[i];
        if (i % 32 == 0) {
            const Vowel& target = vowels[vowelOf[i]];
            for (int j = 0; j < 3; ++j) {
                const double to = j == 0 && tuned[i] && f > 0 ? 2 * f : target.formant[j];
                formant[j] += (to - formant[j]) * follow;
            }
            const double firstBandwidth = tuned[i] ? tuned[i] : kFormantBandwidth[0];
            weight.clear();
            double power = 0;
            for (int k = 1; f > 0 && k * f < std::min(8000.0, 0.45 * rate); ++k) {
                double gain = 1.0 / k;
                for (int j = 0; j < 3; ++j) gain *= ResonanceGain(k * f, formant[j], j == 0 ? firstBandwidth : kFormantBandwidth[j]);
                weight.push_back(gain);
                power += gain * gain;
            }
            // The singer's loudness is the note's, whatever the vowel's gain at its harmonics.
            for (double& w : weight) w /= std::sqrt(std::max(power, 1e-30));
        }
        double value = 0;
        if (f > 0 && level[i] > 0) {
            phase += f / rate;
            phase -= std::floor(phase);
            const double angle = 2 * M_PI * phase;
            const double twoCos = 2 * std::cos(angle);
            double before = 0, current = std::sin(angle);
            for (double w : weight) {
                value += w * current;
                const double next = twoCos * current - before;
                before = current;
                current = next;
            }
            value *= level[i];
        }
        const double white = gauss(random);
        const double fricative = white - previousNoise;  // a first difference: brighter
        previousNoise = white;
        lowPassed += 0.3 * (white - lowPassed);
        const double noise = noiseLevel[i] * (bright[i] ? fricative : lowPassed) +
                             level[i] * 0.03 * lowPassed + 0.0003 * white;
        out.samples[i] = static_cast<float>(value + noise);
        // The voice counts as sounding where it is within 30 dB of its note's level.
        if (!(level[i] >= 0.0316 * noteLevel[i]) || noteLevel[i] <= 0) out.f0[i] = 0;
    }
    // Peak at 0.8 of full scale.
    float peak = 0;
    for (float x : out.samples) peak = std::max(peak, std::abs(x));
    if (peak > 0) {
        for (float& x : out.samples) x *= 0.8f / peak;
    }
    return out;
}

}  // namespace voxtrope::test
