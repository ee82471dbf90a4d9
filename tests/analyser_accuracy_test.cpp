// Accuracy of the analyser on recordings with a known answer, synthesised here: harmonic tones
// across the voice range, a vibrato, a glide, a tone in white noise, noise alone, sung phrases
// (formant-filtered, with vibrato, portamento, breaths and consonant gaps) in three voices, and
// two-operator FM tones of known multiple and total level. Each test states the figure it checks
// and its margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "audio_input.h"
#include "error_printing.h"
#include "fm_voice.h"
#include "frame_analysis.h"
#include "synthetic_voice.h"
#include "timbre_table.h"

namespace voxtrope::analyser {
namespace {

constexpr double kRate = kAnalysisRate;

Recording Prepared(const std::vector<float>& samples) {
    Recording recording;
    EXPECT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording), AnalysisError{});
    return recording;
}

Recording HarmonicTone(double seconds, const std::function<double(double)>& f0) {
    return Prepared(test::HarmonicTone(seconds, kAnalysisRate, f0));
}

FrameTrack Analyse(const Recording& recording, PitchRange range = {}) {
    AnalysisOptions options;
    options.pitch = range;
    options.fitTimbre = false;
    FrameTrack track;
    EXPECT_EQ(AnalyseRecording(recording, options, nullptr, track), AnalysisError{});
    return track;
}

double Cents(double estimate, double reference) { return 1200.0 * std::log2(estimate / reference); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The frame's centre time, as the analyser places it.
double FrameTime(int k) { return (k + 0.5) / 60.0; }

// Frames away from the ends (where the analysis window reaches past the recording).
bool Inner(int k, int frames) { return k >= 6 && k < frames - 6; }

TEST(PitchAccuracy, CleanHarmonicTonesAcrossTheRange) {
    // No gross errors (over 50 cents) and a median error within 1 cent, at every pitch.
    for (double f : {55.0, 82.4, 110.0, 196.0, 261.6, 440.0, 659.3, 880.0, 1000.0}) {
        const FrameTrack track = Analyse(HarmonicTone(1.0, [f](double) { return f; }));
        std::vector<double> errors;
        int gross = 0, unvoiced = 0;
        for (int k = 0; k < static_cast<int>(track.f0.size()); ++k) {
            if (!Inner(k, static_cast<int>(track.f0.size()))) continue;
            if (track.f0[k] <= 0) {
                ++unvoiced;
                continue;
            }
            const double cents = Cents(track.f0[k], f);
            errors.push_back(std::abs(cents));
            if (std::abs(cents) > 50) ++gross;
        }
        EXPECT_EQ(unvoiced, 0) << f << " Hz";
        EXPECT_EQ(gross, 0) << f << " Hz";
        EXPECT_LE(Median(errors), 1.0) << f << " Hz";
    }
}

TEST(PitchAccuracy, VibratoAndGlide) {
    // Vibrato 5.5 Hz ±100 cents around 220 Hz: RMS error at most 10 cents.
    auto vibrato = [](double t) { return 220.0 * std::exp2(100.0 / 1200.0 * std::sin(2 * M_PI * 5.5 * t)); };
    FrameTrack track = Analyse(HarmonicTone(2.0, vibrato));
    double sumSquares = 0;
    int counted = 0;
    for (int k = 0; k < static_cast<int>(track.f0.size()); ++k) {
        if (!Inner(k, static_cast<int>(track.f0.size()))) continue;
        ASSERT_GT(track.f0[k], 0) << "frame " << k;
        const double error = Cents(track.f0[k], vibrato(FrameTime(k)));
        sumSquares += error * error;
        ++counted;
    }
    EXPECT_LE(std::sqrt(sumSquares / counted), 10.0);

    // A glide of two octaves a second, 110 → 440 Hz: median error at most 5 cents.
    auto glide = [](double t) { return 110.0 * std::exp2(2.0 * t); };
    track = Analyse(HarmonicTone(1.0, glide));
    std::vector<double> errors;
    for (int k = 0; k < static_cast<int>(track.f0.size()); ++k) {
        if (!Inner(k, static_cast<int>(track.f0.size()))) continue;
        ASSERT_GT(track.f0[k], 0) << "frame " << k;
        errors.push_back(std::abs(Cents(track.f0[k], glide(FrameTime(k)))));
    }
    EXPECT_LE(Median(errors), 5.0);
}

TEST(PitchAccuracy, ToneInNoiseAndNoiseAlone) {
    // 10 dB SNR: gross errors at most 2 % of voiced frames, voicing errors at most 5 % of frames.
    int frames = 0, gross = 0, voicingErrors = 0, voiced = 0;
    for (double f : {110.0, 220.0, 440.0}) {
        const FrameTrack track =
            Analyse(Prepared(test::WithNoise(test::HarmonicTone(2.0, kAnalysisRate, [f](double) { return f; }), 10.0, 7)));
        for (int k = 0; k < static_cast<int>(track.f0.size()); ++k) {
            if (!Inner(k, static_cast<int>(track.f0.size()))) continue;
            ++frames;
            if (track.f0[k] <= 0) {
                ++voicingErrors;
                continue;
            }
            ++voiced;
            if (std::abs(track.f0[k] / f - 1) > 0.2) ++gross;
        }
    }
    EXPECT_LE(gross, 0.02 * voiced);
    EXPECT_LE(voicingErrors, 0.05 * frames);

    // Noise alone: at most 1 % of frames voiced.
    const FrameTrack track = Analyse(Prepared(test::WhiteNoise(5.0, kAnalysisRate, 0.1, 11)));
    EXPECT_LE(track.voicedFrames, 0.01 * static_cast<double>(track.f0.size()));
}

TEST(PitchAccuracy, ResampledRecordingsKeepTheirPitch) {
    // The same tone at other rates and with two channels: within 1 cent median after resampling.
    for (int rate : {8000, 22050, 48000, 96000, 192000}) {
        const double f = 196.0;
        const auto length = static_cast<size_t>(rate);
        std::vector<float> stereo(2 * length);
        for (size_t i = 0; i < length; ++i) {
            double value = 0;
            for (int k = 1; k * f < std::min(3500.0, rate / 2.5); ++k) value += std::sin(2 * M_PI * k * f * i / rate) / k;
            stereo[2 * i] = stereo[2 * i + 1] = static_cast<float>(0.25 * value);
        }
        Recording recording;
        ASSERT_EQ(PrepareRecording(stereo.data(), static_cast<int64_t>(length), 2, rate, {}, recording), AnalysisError{});
        EXPECT_EQ(recording.frameCount, 60) << rate;
        const FrameTrack track = Analyse(recording);
        std::vector<double> errors;
        for (int k = 6; k < 54; ++k) errors.push_back(std::abs(Cents(track.f0[k], f)));
        EXPECT_LE(Median(errors), 1.0) << rate;
    }
}

// A minute of sung phrases in each of bass, alto and soprano (synthetic_voice.h: formants, vibrato,
// 30-120 ms portamento, breaths, consonant gaps, first formant tuned to twice the pitch on some
// alto and soprano notes), against the pitch they were sung at. The bench measures 99.5 % raw pitch
// accuracy (within 50 cents, of the frames where the voice sounds) and 1.0-1.2 % voicing false
// alarm (of the frames where it does not), with no octave error; asserted: at least 99.0 % and at
// most 2 % over the three, at least 98.5 % in each voice, and no octave error held for more than
// 2 frames (an octave slip held for a note was the fault this guards against).
TEST(PitchAccuracy, SungPhrasesInThreeVoices) {
    struct Voice {
        const char* name;
        test::VoiceType type;
    } voices[] = {{"bass", test::VoiceType::Bass}, {"alto", test::VoiceType::Alto}, {"soprano", test::VoiceType::Soprano}};
    int voiced = 0, correct = 0, unvoiced = 0, falseAlarms = 0;
    for (const Voice& voice : voices) {
        const test::SungRecording sung = test::SingPhrases(voice.type, 60.0, kAnalysisRate, 3);
        const FrameTrack track = Analyse(Prepared(sung.samples));
        int voiceVoiced = 0, voiceCorrect = 0, octaveRun = 0, longestOctaveRun = 0;
        for (int k = 0; k < static_cast<int>(track.f0.size()); ++k) {
            const double truth = sung.pitchAt(FrameTime(k)), estimate = track.f0[k];
            if (truth <= 0) {
                ++unvoiced;
                if (estimate > 0) ++falseAlarms;
                octaveRun = 0;
                continue;
            }
            ++voiceVoiced;
            const double cents = estimate > 0 ? Cents(estimate, truth) : 1e9;
            if (std::abs(cents) <= 50) ++voiceCorrect;
            octaveRun = std::abs(std::abs(cents) - 1200) <= 100 ? octaveRun + 1 : 0;
            longestOctaveRun = std::max(longestOctaveRun, octaveRun);
        }
        EXPECT_GE(voiceCorrect, 0.985 * voiceVoiced) << voice.name << ": " << voiceCorrect << " of " << voiceVoiced;
        EXPECT_LE(longestOctaveRun, 2) << voice.name;
        voiced += voiceVoiced;
        correct += voiceCorrect;
    }
    EXPECT_GE(correct, 0.99 * voiced) << correct << " of " << voiced;
    EXPECT_LE(falseAlarms, 0.02 * unvoiced) << falseAlarms << " of " << unvoiced;
}

// The case alone: held notes at 300-400 Hz whose first formant sits on the second
// harmonic (H2 12-18 dB above H1), which the tracker read an octave high for the whole note.
TEST(PitchAccuracy, FormantOnTheSecondHarmonicIsNoOctave) {
    for (double f : {303.0, 330.0, 351.0, 390.0}) {
        std::vector<float> samples(static_cast<size_t>(kRate));
        double phase = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double pitch = f * std::exp2(50.0 / 1200 * std::sin(2 * M_PI * 5.5 * static_cast<double>(i) / kRate));
            phase += pitch / kRate;
            double value = 0;
            for (int k = 1; k * pitch < 8000; ++k) {
                value += test::ResonanceGain(k * pitch, 2 * f, 70) * test::ResonanceGain(k * pitch, 1200, 100) *
                         test::ResonanceGain(k * pitch, 2900, 140) / k * std::sin(2 * M_PI * k * phase);
            }
            samples[i] = static_cast<float>(0.02 * value);
        }
        const FrameTrack track = Analyse(Prepared(samples));
        int wrong = 0;
        for (int k = 6; k < 54; ++k) wrong += std::abs(Cents(track.f0[k], f)) > 100 ? 1 : 0;
        EXPECT_EQ(wrong, 0) << f << " Hz";
    }
}

// A constant offset is silence, wherever it is: it was tracked as a voiced tone near 1000 Hz at
// full loudness (1 s at -1 LSB gave 58 voiced frames), and a constant after a voice took the
// voice's last frames. Offsets at -1 LSB of 16 bits and larger, at the analysis rate and at rates
// that are resampled.
TEST(ConstantOffset, AloneIsSilence) {
    for (int rate : {44100, 48000, 8000}) {
        for (double level : {-1.0 / 32768, 1.0 / 32768, 0.01, -0.5, 0.99}) {
            const std::vector<float> samples(static_cast<size_t>(rate), static_cast<float>(level));
            Recording recording;
            ASSERT_EQ(PrepareRecording(samples.data(), rate, 1, rate, {}, recording), AnalysisError{}) << rate << " Hz, " << level;
            const FrameTrack track = Analyse(recording);
            EXPECT_EQ(track.voicedFrames, 0) << rate << " Hz, " << level;
            EXPECT_EQ(*std::max_element(track.rms.begin(), track.rms.end()), 0.0) << rate << " Hz, " << level;
        }
    }
}

TEST(ConstantOffset, AfterAVoiceTakesNoneOfItsFrames) {
    // 1 s of a 220 Hz tone, then 1 s of an offset: voiced in the same frames as with silence after
    // it (the voice's 60, and perhaps the one whose window straddles its end).
    const std::vector<float> voice = test::HarmonicTone(1.0, kAnalysisRate, [](double) { return 220.0; });
    std::vector<float> silent = voice;
    silent.resize(2 * voice.size(), 0.0f);
    const FrameTrack reference = Analyse(Prepared(silent));
    ASSERT_GE(reference.voicedFrames, 60);
    ASSERT_LE(reference.voicedFrames, 61);
    for (double level : {-1.0 / 32768, 0.003, 0.01, -0.03, 0.1}) {
        std::vector<float> samples = voice;
        samples.resize(2 * voice.size(), static_cast<float>(level));
        const FrameTrack track = Analyse(Prepared(samples));
        ASSERT_EQ(track.f0.size(), reference.f0.size());
        std::string differing;
        for (size_t k = 0; k < track.f0.size(); ++k) {
            if ((track.f0[k] > 0) != (reference.f0[k] > 0)) differing += " " + std::to_string(k);
        }
        EXPECT_EQ(differing, "") << level << ": frames voiced in one only";
    }
}

TEST(ConstantOffset, AVoiceOnAnOffsetIsTrackedAsWithout) {
    // A tone starting mid-wave, alone and on offsets: the same voicing in every frame, the same pitch
    // within 1 cent and the same loudness within 1 % away from the start.
    const std::vector<float> tone =
        test::HarmonicTone(1.0, kAnalysisRate, [](double t) { return 196.0 * std::exp2(t / 2); }, 0.4);
    std::vector<float> shifted(tone.begin() + 50, tone.end());
    const FrameTrack reference = Analyse(Prepared(shifted));
    for (double offset : {0.3, -0.3, 0.05, -1.0 / 32768}) {
        std::vector<float> samples = shifted;
        for (float& x : samples) x = static_cast<float>(x + offset);
        const FrameTrack track = Analyse(Prepared(samples));
        ASSERT_EQ(track.f0.size(), reference.f0.size());
        int differing = 0;
        for (size_t k = 0; k < track.f0.size(); ++k) {
            if ((track.f0[k] > 0) != (reference.f0[k] > 0)) {
                ++differing;
                continue;
            }
            if (!Inner(static_cast<int>(k), static_cast<int>(track.f0.size()))) continue;
            if (track.f0[k] > 0 && std::abs(Cents(track.f0[k], reference.f0[k])) > 1) ++differing;
            if (std::abs(track.rms[k] / reference.rms[k] - 1) > 0.01) ++differing;
        }
        EXPECT_EQ(differing, 0) << offset;
    }
}

// The timbre search on tones synthesised as sin(2πft + β sin(2πmft)) with β from the total level:
// the multiple and the total level (±1) are recovered in at least 99 % of frames, for the words
// the chip plays as tabulated at the tone's pitch (the others the fit may not choose).
TEST(TimbreAccuracy, RecoversMultipleAndTotalLevelOfTwoOperatorTones) {
    const TimbreTable table = BuildTimbreTable();
    int frames = 0, recovered = 0, playable = 0;
    std::string misses;
    const double f = 196.0;
    for (int multiple : {1, 2, 3, 4, 5}) {
        for (int level : {8, 16, 24, 32, 40}) {
            const auto word = fm::PackWord({static_cast<uint8_t>(multiple), static_cast<uint8_t>(level), 0});
            const auto at = std::find(table.words.begin(), table.words.end(), word) - table.words.begin();
            if (table.highestPitch(static_cast<int>(at)) < f) continue;
            ++playable;
            const double beta = fm::ModulationIndex(level);
            std::vector<float> samples(static_cast<size_t>(0.5 * kRate));
            for (size_t i = 0; i < samples.size(); ++i) {
                const double t = i / kRate;
                samples[i] = static_cast<float>(
                    0.5 * std::sin(2 * M_PI * f * t + beta * std::sin(2 * M_PI * fm::kMultipleFactor[multiple] * f * t)));
            }
            Recording recording;
            ASSERT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording), AnalysisError{});
            AnalysisOptions options;
            FrameTrack track;
            ASSERT_EQ(AnalyseRecording(recording, options, &table, track), AnalysisError{});
            for (int k = 0; k < static_cast<int>(track.words.size()); ++k) {
                if (!Inner(k, static_cast<int>(track.words.size()))) continue;
                const fm::VoiceWord voice = fm::UnpackWord(track.words[k]);
                ++frames;
                const bool same = fm::kMultipleFactor[voice.modulatorMultiple] == fm::kMultipleFactor[multiple] &&
                                  std::abs(voice.totalLevel - level) <= 1;
                if (same) {
                    ++recovered;
                } else if (misses.size() < 400) {
                    misses += " m" + std::to_string(multiple) + "/TL" + std::to_string(level) + "→m" +
                              std::to_string(voice.modulatorMultiple) + "/TL" + std::to_string(voice.totalLevel) +
                              "/w" + std::to_string(voice.waveFeedback);
                }
            }
        }
    }
    EXPECT_GE(playable, 20);  // of the 25 tones
    EXPECT_GE(recovered, 0.99 * frames) << recovered << " of " << frames << ":" << misses;
}

// The frame file is the same bytes on every run, from 48 kHz singing (resampled) as from 44.1 kHz.
TEST(Analysis, GivesTheSameBytesEveryRun) {
    const TimbreTable table = BuildTimbreTable();
    for (int rate : {48000, kAnalysisRate}) {
        const test::SungRecording sung = test::SingPhrases(test::VoiceType::Alto, 4.0, rate, 5);
        std::vector<uint8_t> first;
        for (int run = 0; run < 3; ++run) {
            Recording recording;
            ASSERT_EQ(PrepareRecording(sung.samples.data(), static_cast<int64_t>(sung.samples.size()), 1, rate, {}, recording),
                      AnalysisError{});
            FrameTrack track;
            ASSERT_EQ(AnalyseRecording(recording, AnalysisOptions{}, &table, track), AnalysisError{});
            ASSERT_GT(track.voicedFrames, 0) << rate;
            const std::vector<uint8_t> bytes = EncodeFrameFile(track);
            if (run == 0) first = bytes;
            EXPECT_EQ(bytes, first) << rate << " Hz, run " << run;
        }
    }
}

}  // namespace
}  // namespace voxtrope::analyser
