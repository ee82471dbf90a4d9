// The noise of speech: measured by the analyser above 1 kHz in unvoiced frames and above harmonic
// 30 in voiced ones (a voiced fricative's hiss), and sounded by the speech conversion on the PSG's
// noise channel with the noise period whose spectrum centres nearest the measured centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "error_texts.h"
#include "frame_analysis.h"
#include "mml_dialect.h"
#include "mml_reader.h"
#include "renderer.h"
#include "speech_analysis.h"
#include "speech_text.h"
#include "speech_waves.h"

namespace voxtrope::analyser {
namespace {

// One second of a 100 Hz voice (harmonics 1-25 at 0.3 / k, none above 2.5 kHz) and white noise of
// RMS `noise`; `voice` false leaves the noise alone.
std::vector<float> VoiceAndNoise(bool voice, double noise) {
    std::mt19937 random(7);
    std::normal_distribution<double> gaussian(0.0, noise);
    std::vector<float> samples(kAnalysisRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        double x = gaussian(random);
        for (int k = 1; voice && k <= 25; ++k) x += 0.3 / k * std::sin(2 * M_PI * 100 * k * static_cast<double>(i) / kAnalysisRate);
        samples[i] = static_cast<float>(x);
    }
    return samples;
}

TEST(SpeechNoise, TheAnalyserMeasuresTheBandAboveTheHarmonics) {
    const struct {
        const char* what;
        bool voice;
        double noise;      // RMS of the white noise
        double from;       // Hz: the band measured, to 11 kHz
        bool voicedFrames;
    } cases[] = {
        {"a voice with a hiss: above harmonic 30.5", true, 0.02, 3050, true},
        {"noise alone: above 1 kHz", false, 0.05, 1000, false},
        {"a voice without a hiss", true, 0.0, 3050, true},
    };
    for (const auto& c : cases) {
        const std::vector<float> samples = VoiceAndNoise(c.voice, c.noise);
        Recording recording;
        ASSERT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording),
                  AnalysisError{});
        AnalysisOptions options;
        options.fitTimbre = false;
        FrameTrack track;
        ASSERT_EQ(AnalyseRecording(recording, options, nullptr, track), AnalysisError{});
        const std::vector<speech::SpeechFrame> frames = AnalyseSpeech(recording, track);
        std::vector<double> levels, centres;
        for (size_t k = 10; k + 10 < frames.size(); ++k) {
            ASSERT_EQ(frames[k].voiced(), c.voicedFrames) << c.what << " frame " << k;
            levels.push_back(speech::LevelOf(frames[k].noise));
            centres.push_back(frames[k].noiseCentre);
        }
        std::sort(levels.begin(), levels.end());
        std::sort(centres.begin(), centres.end());
        const double level = levels[levels.size() / 2], centre = centres[centres.size() / 2];
        if (c.noise == 0) {
            EXPECT_LT(20 * std::log10(level / 0.3), -50.0) << c.what;  // leakage only, far below the voice
            continue;
        }
        // White noise: the band's share of its power, and the band's middle as its centre.
        const double expected = c.noise * std::sqrt((11000 - c.from) / (kAnalysisRate / 2.0));
        EXPECT_NEAR(20 * std::log10(level / expected), 0.0, 1.0) << c.what;
        EXPECT_NEAR(centre, (c.from + 11000) / 2, 300) << c.what;
    }
}

TEST(SpeechNoise, TheConversionSoundsItWithTheNoisePeriodOfItsCentre) {
    // A loud voiced frame sets the level; then unvoiced frames of noise centred ever higher, and a
    // voiced frame with a hiss.
    std::vector<speech::SpeechFrame> frames(8);
    frames[0].pitch = 16 * 150;
    frames[0].loudness = 600;
    for (int h = 0; h < speech::kHarmonics; ++h) frames[0].harmonics[h] = static_cast<uint16_t>(900 + 150 * h);
    const uint16_t centres[] = {1500, 2500, 4000, 5200, 6500, 9000};
    for (int k = 0; k < 6; ++k) {
        frames[1 + k].loudness = 1200;
        frames[1 + k].noise = 1200;
        frames[1 + k].noiseCentre = centres[k];
    }
    frames[7] = frames[0];
    frames[7].noise = 1500;
    frames[7].noiseCentre = 7000;
    // With a bank every noise is the PSG's.
    const SpeechScore score = BuildSpeech(frames, 32);
    for (int k = 0; k < 6; ++k) {
        const SpeechCell& cell = score.cells[1 + k];
        EXPECT_EQ(cell.wave, -1) << centres[k];
        EXPECT_GE(cell.noisePeriod, 1) << centres[k];
        if (k > 0) {
            EXPECT_LE(cell.noisePeriod, score.cells[k].noisePeriod) << centres[k];  // brighter, shorter
        }
        if (centres[k] >= 6500) {
            EXPECT_EQ(cell.noisePeriod, 1) << centres[k];  // as bright as the chip goes
        }
    }
    EXPECT_GT(score.cells[1].noisePeriod, 4);  // a low centre: a slow shift register
    EXPECT_GE(score.cells[7].wave, 0);         // the voice, and its hiss beside it
    EXPECT_EQ(score.cells[7].noisePeriod, 1);
    EXPECT_EQ(score.cells[0].noisePeriod, 0);  // no hiss, no noise

    // With a waveform every frame a hiss centred at 5 kHz or above is the SCC's buzz instead;
    // beside a voice it stays the PSG's, but a low voice (below 160 Hz) sounds its waves alone.
    for (const uint16_t pitch : {16 * 150, 16 * 220}) {
        frames[0].pitch = frames[7].pitch = pitch;
        const SpeechScore everyFrame = BuildSpeech(frames, 0);
        for (int k = 0; k < 6; ++k) {
            const SpeechCell& cell = everyFrame.cells[1 + k];
            EXPECT_EQ(cell.upperWave >= 0, centres[k] >= 5000) << centres[k] << " beside " << pitch / 16 << " Hz";
            EXPECT_EQ(cell.noisePeriod == 0, centres[k] >= 5000) << centres[k] << " beside " << pitch / 16 << " Hz";
        }
        EXPECT_GE(everyFrame.cells[7].wave, 0) << pitch / 16 << " Hz";
        EXPECT_EQ(everyFrame.cells[7].noisePeriod, pitch / 16 < kLowVoiceBelowHz ? 0 : 1) << pitch / 16 << " Hz";
        EXPECT_EQ(everyFrame.cells[7].upperWave, -1) << pitch / 16 << " Hz";
    }
}

// A whisper has no voiced frame to set the level by: its noise is gated against its loudest frame
// and sounds, the loudest at the PSG's top volume (it was all rests, said 終了しました).
TEST(SpeechNoise, AWhisperSoundsItsNoise) {
    struct Frame {
        uint16_t loudness, noise, centre;
        bool sounds;
    } cases[] = {
        {1200, 1200, 2500, true},   // the loudest
        {1800, 1800, 3000, true},   // 6 dB lower
        {4400, 4400, 2000, true},   // 32 dB lower
        {5200, 5200, 2500, false},  // 40 dB lower: below the gate
        {1500, 1500, 6500, true},   // a whispered s
        {speech::kSilentLevel, speech::kSilentLevel, 0, false},
    };
    std::vector<speech::SpeechFrame> frames;
    for (const Frame& f : cases) {
        speech::SpeechFrame frame;
        frame.loudness = f.loudness;
        frame.noise = f.noise;
        frame.noiseCentre = f.centre;
        for (uint16_t& level : frame.harmonics) level = speech::kSilentLevel;
        frames.push_back(frame);
    }
    for (const int bank : {0, 32}) {
        const SpeechScore score = BuildSpeech(frames, bank);
        ASSERT_EQ(score.cells.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            const SpeechCell& cell = score.cells[i];
            const bool buzz = cell.upperWave >= 0;  // an s with a waveform every frame: the SCC's buzz
            EXPECT_EQ(cell.wave, -1) << "bank " << bank << " frame " << i;
            EXPECT_EQ(cell.noisePeriod > 0 || buzz, cases[i].sounds) << "bank " << bank << " frame " << i;
            EXPECT_EQ(buzz, bank == 0 && i == 4) << "bank " << bank << " frame " << i;
        }
        EXPECT_EQ(score.cells[0].noiseVolume, 15) << "bank " << bank;
        EXPECT_LT(score.cells[2].noiseVolume, score.cells[1].noiseVolume) << "bank " << bank;
        // The text says it: noise notes on the PSG channel.
        EXPECT_NE(WriteSpeechText(score).find("@N"), std::string::npos) << "bank " << bank;
    }
}

// A noise as loud as the voice before it sounds as loud on the PSG as the voice does on the SCC,
// whatever gains the chips' models play at (the noise came out 3.6 dB low once the PSG played at
// half the gain of the SCC).
TEST(SpeechNoise, ANoiseSoundsAsLoudAsTheVoiceBesideIt) {
    constexpr int kStretch = 30;  // frames of the voice, then as many of the noise
    std::vector<speech::SpeechFrame> frames(2 * kStretch);
    for (int f = 0; f < kStretch; ++f) {
        frames[f].pitch = 16 * 150;
        frames[f].loudness = 600;
        for (int h = 0; h < speech::kHarmonics; ++h) frames[f].harmonics[h] = static_cast<uint16_t>(700 + 120 * h);
        frames[kStretch + f].loudness = 600;
        frames[kStretch + f].noise = 600;
        frames[kStretch + f].noiseCentre = 3000;  // the PSG's, not the SCC's buzz
        for (uint16_t& level : frames[kStretch + f].harmonics) level = speech::kSilentLevel;
    }
    for (const int bank : {0, 32}) {
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(WriteSpeechText(BuildSpeech(frames, bank)), score)), "");
        const std::vector<float> sound = playback::RenderScore(score, score.tempo, kAnalysisRate);
        // The middle of each stretch, clear of the changes.
        const auto rms = [&sound](int firstFrame, int endFrame) {
            double sum = 0;
            size_t count = 0;
            for (size_t i = static_cast<size_t>(firstFrame) * kHop; i < static_cast<size_t>(endFrame) * kHop && i < sound.size(); ++i, ++count) {
                sum += static_cast<double>(sound[i]) * sound[i];
            }
            return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
        };
        const double voice = rms(8, kStretch - 4), noise = rms(kStretch + 8, 2 * kStretch - 4);
        ASSERT_GT(voice, 0) << "bank " << bank;
        // Within half the PSG's volume step of 3 dB, and a little for the SCC's steps of V.
        EXPECT_NEAR(20 * std::log10(noise / voice), 0.0, 1.8) << "bank " << bank;
    }
}

// Two SCC channels with a new wave each every frame of the longest frame file: 36000 waves, every
// one of which the reader takes (it refused those past 17999 after the conversion said 終了しました).
TEST(SpeechNoise, EveryWaveOfTwoChannelsOfTheLongestFileReadsBack) {
    std::vector<speech::SpeechFrame> frames(kMaxFrames);
    for (size_t i = 0; i < frames.size(); ++i) {
        speech::SpeechFrame& frame = frames[i];
        frame.pitch = 16 * 200;  // not a low voice, whose levels are averaged over its frames
        frame.loudness = 600;
        // Two shapes in turn: each frame's waves differ from the frame's before.
        for (int h = 0; h < speech::kHarmonics; ++h) {
            frame.harmonics[h] = static_cast<uint16_t>(900 + 100 * h + (h % 2 == static_cast<int>(i % 2) ? 400 : 0));
        }
    }
    const SpeechScore score = BuildSpeech(frames, 0, 2);
    ASSERT_GT(score.waves.size(), static_cast<size_t>(kMaxFrames));
    playback::MmlScore read;
    const playback::MmlError error = playback::ReadMml(WriteSpeechText(score), read);
    EXPECT_EQ(texts::ErrorText(error), "");
    EXPECT_EQ(read.waves.size(), score.waves.size());
    EXPECT_LE(score.waves.size(), static_cast<size_t>(mml::kMostWaves));
}

}  // namespace
}  // namespace voxtrope::analyser
