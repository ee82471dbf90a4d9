// The whole chain on a synthetic voice: recording → voxtrope-analyse's frames → the converter's MML
// → the chip's rendering, and the rendering's pitch against the recording's. Without detune the
// converter writes the nearest note, so every frame should land within 50 cents; at least 95 % of
// the frames voiced in both must.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "conversion.h"
#include "error_printing.h"
#include "frame_analysis.h"
#include "mml_reader.h"
#include "mml_dialect.h"
#include "reference_trackers.h"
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

// A sentence of digits and words said by espeak-ng's `voice`, read and analysed without the timbre:
// the recording, its frames and its speech frames.
struct Said {
    Recording recording;
    FrameTrack track;
    std::vector<speech::SpeechFrame> speech;
};

::testing::AssertionResult Say(const std::string& voice, Said& said) {
    const test::TempFolder folder;
    const std::string wav = folder.file("said.wav");
    const std::string command = "espeak-ng -v " + voice + " -w " + wav +
                                " 'seven eight five six four, three nine two. The quick brown fox jumps over the lazy dog.'";
    if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << command;
    if (ReadRecording(wav, {}, said.recording) != AnalysisError{}) return ::testing::AssertionFailure() << "reading " << voice;
    AnalysisOptions options;
    options.fitTimbre = false;
    if (AnalyseRecording(said.recording, options, nullptr, said.track) != AnalysisError{}) {
        return ::testing::AssertionFailure() << "analysing " << voice;
    }
    said.speech = AnalyseSpeech(said.recording, said.track);
    return ::testing::AssertionSuccess();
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
// speech text (a wave a frame on one and on two channels, and a bank of 64) → the chip. The period follows f0 to the chip's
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
        for (const auto& [bank, channels] : {std::pair{0, 1}, std::pair{64, 1}, std::pair{0, 2}}) {
            playback::MmlScore score;
            const std::string text = WriteSpeechText(BuildSpeech(frames, bank, channels));
            ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "");
            ASSERT_EQ(score.tempo, mml::kSpeechTempo);
            if (bank > 0) {
                EXPECT_LE(score.waves.size(), 64u);
            }
            // The second channel sounds where harmonics 16-30 do (the bass voice), or a high hiss.
            const auto scc = std::count_if(score.channels.begin(), score.channels.end(),
                                           [](const playback::MmlChannel& c) { return c.chip == SoundSource::Scc; });
            EXPECT_LE(scc, 2);
            if (voice == test::VoiceType::Bass) {
                EXPECT_EQ(scc, channels) << static_cast<int>(voice);
            }
            const FrameTrack rendered = Analysed(playback::RenderScore(score, score.tempo, kAnalysisRate), nullptr);
            int both = 0, within = 0;
            for (size_t k = 0; k < std::min(recorded.f0.size(), rendered.f0.size()); ++k) {
                if (recorded.f0[k] <= 0 || rendered.f0[k] <= 0) continue;
                ++both;
                if (std::abs(1200 * std::log2(rendered.f0[k] / recorded.f0[k])) <= 50) ++within;
            }
            std::printf("voice %d bank %d channels %d: frames voiced in both %d, within 50 cents %d\n", static_cast<int>(voice),
                        bank, channels, both, within);
            ASSERT_GT(both, 300);
            EXPECT_GE(within, 0.95 * both) << static_cast<int>(voice) << " bank " << bank << " channels " << channels;
        }
    }
}

// The same route on a low spoken voice made by espeak-ng (about 90 Hz, a period and a half a
// frame, its pitch and spectrum moving every frame): the waves share their phases and a new period
// makes up for the step its write restarts, so the render keeps the voice's pitch and its voicing
// on one channel and two (measured: 99.4 % and 100 % of the frames voiced in both within 50
// cents, 95.0 % and 91.1 % of the voice's voiced frames voiced in the render, the s's buzz taking
// the edge of a few; over the speech bench's voices
// the pitch figure was 89.7 % while each wave had its own phases and periods were written as
// computed).
TEST(RoundTrip, SpokenLowVoiceKeepsItsPitchOnTheChip) {
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is installed by scripts/setup.sh";
    Said said;
    ASSERT_TRUE(Say("en+m3", said));
    const FrameTrack& recorded = said.track;
    const std::vector<speech::SpeechFrame>& frames = said.speech;
    for (int channels : {1, 2}) {
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(WriteSpeechText(BuildSpeech(frames, 0, channels)), score)), "");
        const FrameTrack rendered = Analysed(playback::RenderScore(score, score.tempo, kAnalysisRate), nullptr);
        int voiced = 0, both = 0, within = 0;
        for (size_t k = 0; k < std::min(recorded.f0.size(), rendered.f0.size()); ++k) {
            if (recorded.f0[k] <= 0) continue;
            ++voiced;
            if (rendered.f0[k] <= 0) continue;
            ++both;
            if (std::abs(1200 * std::log2(rendered.f0[k] / recorded.f0[k])) <= 50) ++within;
        }
        std::printf("channels %d: voiced %d, voiced in both %d, within 50 cents %d\n", channels, voiced, both, within);
        ASSERT_GT(voiced, 100);
        EXPECT_GE(both, 0.90 * voiced) << "channels " << channels;
        EXPECT_GE(within, 0.97 * both) << "channels " << channels;
    }
}

// The speech mode's default on espeak-ng's voices, judged by SPTK's SWIPE' rather than our own
// tracker: the Klatt voice (about 100 Hz) and en+m3 (about 110 Hz) are low and take two channels,
// en+f3 (about 220 Hz) one; each render stays voiced within 50 cents of the recording on a share of
// the recording's voiced frames no lower than measured. SWIPE' calls the chip's low voices
// unvoiced on most of the frames it misses (never an octave off): far short of the 95 % aimed at.
TEST(RoundTrip, SpokenVoicesStayVoicedBySwipe) {
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is installed by scripts/setup.sh";
    if (test::SptkPitchProgram() == nullptr) GTEST_SKIP() << "sptk is installed by scripts/setup.sh";
    struct Case {
        const char* voice;
        int channels;   // DefaultSpeechChannels' choice
        double least;   // share of the recording's voiced frames voiced within 50 cents on the render
    } cases[] = {
        {"en+klatt", 2, 0.25},  // measured 0.31 (100 of 319 frames)
        {"en+m3", 2, 0.35},     // 0.41 (339 of 821)
        {"en+f3", 1, 0.70},     // 0.77 (885 of 1142)
    };
    for (const Case& c : cases) {
        Said said;
        ASSERT_TRUE(Say(c.voice, said));
        const Recording& recording = said.recording;
        const std::vector<speech::SpeechFrame>& frames = said.speech;
        EXPECT_EQ(DefaultSpeechChannels(frames, 0), c.channels) << c.voice;
        EXPECT_EQ(DefaultSpeechChannels(frames, 64), 1) << c.voice;
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(WriteSpeechText(BuildSpeech(frames, 0, 0)), score)), "");
        const std::vector<float> render = playback::RenderScore(score, score.tempo, kAnalysisRate);
        const auto swipe = [](const std::vector<float>& samples) {
            return test::RunSptk(samples, kAnalysisRate, test::SptkAlgorithm::Swipe, 55, 1000, 147).f0;
        };
        const std::vector<double> a = swipe(recording.samples), b = swipe(render);
        int voiced = 0, within = 0, unvoiced = 0, octave = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k] <= 0) continue;
            ++voiced;
            if (k >= b.size() || b[k] <= 0) {
                ++unvoiced;
                continue;
            }
            const double cents = std::abs(1200 * std::log2(b[k] / a[k]));
            if (cents <= 50) ++within;
            if (std::abs(cents - 1200) <= 100) ++octave;
        }
        std::printf("%s: the recording voiced on %d frames by SWIPE', the render voiced within 50 cents on %d (unvoiced "
                    "on %d, an octave off on %d)\n", c.voice, voiced, within, unvoiced, octave);
        ASSERT_GT(voiced, 100) << c.voice;
        EXPECT_GE(within, c.least * voiced) << c.voice;
    }
}

}  // namespace
}  // namespace voxtrope
