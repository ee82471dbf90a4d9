// The whole chain on a synthetic voice: recording → voxtrope-analyse's frames → the converter's MML
// → the chip's rendering, and the rendering's pitch against the recording's. Without detune the
// converter writes the nearest note, so every frame should land within 50 cents; at least 95 % of
// the frames voiced in both must.
#include <gtest/gtest.h>

#include <cmath>

#include "conversion.h"
#include "error_printing.h"
#include "frame_analysis.h"
#include "mml_reader.h"
#include "mml_dialect.h"
#include "renderer.h"
#include "speech_analysis.h"
#include "speech_text.h"
#include "synthetic_voice.h"
#include "test_support.h"

namespace voxtrope {
namespace {

using namespace analyser;

// A sung phrase: held notes of a major scale with a gentle vibrato, each note's harmonics shaped
// by two formant-like resonances, short breaths between the notes.
std::vector<float> SungPhrase() {
    const double notes[] = {220.0, 246.9, 277.2, 293.7, 329.6, 293.7, 277.2, 220.0};
    std::vector<float> samples;
    for (double f : notes) {
        const double seconds = 0.5;
        double phase = 0;
        for (int i = 0; i < static_cast<int>(seconds * kAnalysisRate); ++i) {
            const double t = static_cast<double>(i) / kAnalysisRate;
            const double f0 = f * std::exp2(20.0 / 1200.0 * std::sin(2 * M_PI * 5.0 * t));
            double value = 0;
            for (int k = 1; k * f0 < 5000; ++k) {
                const double h = k * f0;
                const double envelope = 1.0 / (1.0 + std::pow((h - 700) / 150, 2)) +
                                        0.5 / (1.0 + std::pow((h - 1200) / 200, 2)) + 0.05;
                value += envelope * std::sin(2 * M_PI * k * phase);
            }
            const double fade = std::min({1.0, t / 0.02, (seconds - 0.08 - t) / 0.02});
            samples.push_back(static_cast<float>(0.3 * value * std::max(0.0, fade)));
            phase += f0 / kAnalysisRate;
            phase -= std::floor(phase);
        }
    }
    return samples;
}

FrameTrack Analysed(const std::vector<float>& samples, const TimbreTable* table) {
    Recording recording;
    EXPECT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording), AnalysisError{});
    AnalysisOptions options;
    options.fitTimbre = table != nullptr;
    FrameTrack track;
    EXPECT_EQ(AnalyseRecording(recording, options, table, track), AnalysisError{});
    return track;
}

TEST(RoundTrip, RenderedPitchFollowsTheRecording) {
    const TimbreTable table = BuildTimbreTable();
    const FrameTrack recorded = Analysed(SungPhrase(), &table);

    const test::TempFolder folder;
    const std::vector<uint8_t> frames = EncodeFrameFile(recorded);
    test::WriteBytes(folder.file("voice.bin"), frames);
    auto workspace = test::NewWorkspace();
    ASSERT_EQ(test::ConvertFrameFile(folder.file("voice.bin"), SoundSource::Fm, false, "120", *workspace), "");

    playback::MmlScore score;
    ASSERT_EQ(texts::ErrorText(playback::ReadMml(test::ReadText(folder.file("voice.txt")), score)), "");
    const FrameTrack rendered = Analysed(playback::RenderScore(score, 120, kAnalysisRate), nullptr);

    int both = 0, within = 0;
    for (size_t k = 0; k < std::min(recorded.f0.size(), rendered.f0.size()); ++k) {
        if (recorded.f0[k] <= 0 || rendered.f0[k] <= 0) continue;
        ++both;
        if (std::abs(1200 * std::log2(rendered.f0[k] / recorded.f0[k])) <= 50) ++within;
    }
    std::printf("frames voiced in both %d, rendered within 50 cents %d\n", both, within);
    ASSERT_GT(both, 150);
    EXPECT_GE(within, 0.95 * both);
}

// The speech route on formant-filtered phrases in three voices: recording → speech frames → the SCC
// speech text (a wave a frame, and a bank of 64) → the chip. The period follows f0 to the chip's
// step, so the rendered pitch stays within 50 cents of the recording's on at least 95 % of the
// frames voiced in both (measured: 98.1-100 %), and the text reads back without error.
TEST(RoundTrip, SpeechRenderedPitchFollowsTheRecording) {
    for (test::VoiceType voice : {test::VoiceType::Bass, test::VoiceType::Alto, test::VoiceType::Soprano}) {
        const test::SungRecording sung = test::SingPhrases(voice, 12.0, kAnalysisRate, 7);
        Recording recording;
        ASSERT_EQ(PrepareRecording(sung.samples.data(), static_cast<int64_t>(sung.samples.size()), 1, kAnalysisRate, {}, recording),
                  AnalysisError{});
        AnalysisOptions options;
        options.fitTimbre = false;
        FrameTrack recorded;
        ASSERT_EQ(AnalyseRecording(recording, options, nullptr, recorded), AnalysisError{});
        const std::vector<speech::SpeechFrame> frames = AnalyseSpeech(recording, recorded);
        for (int bank : {0, 64}) {
            playback::MmlScore score;
            const std::string text = WriteSpeechText(BuildSpeech(frames, bank));
            ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "");
            ASSERT_EQ(score.tempo, mml::kSpeechTempo);
            if (bank > 0) EXPECT_LE(score.waves.size(), 64u);
            const FrameTrack rendered = Analysed(playback::RenderScore(score, score.tempo, kAnalysisRate), nullptr);
            int both = 0, within = 0;
            for (size_t k = 0; k < std::min(recorded.f0.size(), rendered.f0.size()); ++k) {
                if (recorded.f0[k] <= 0 || rendered.f0[k] <= 0) continue;
                ++both;
                if (std::abs(1200 * std::log2(rendered.f0[k] / recorded.f0[k])) <= 50) ++within;
            }
            std::printf("voice %d bank %d: frames voiced in both %d, within 50 cents %d\n", static_cast<int>(voice), bank, both,
                        within);
            ASSERT_GT(both, 300);
            EXPECT_GE(within, 0.95 * both) << static_cast<int>(voice) << " bank " << bank;
        }
    }
}

}  // namespace
}  // namespace voxtrope
