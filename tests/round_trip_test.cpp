// The whole chain on a synthetic voice: recording → voxtrope-analyse's frames → the converter's MML
// → the chip's rendering, and the rendering's pitch against the recording's. Without detune the
// converter writes the nearest note, so every frame should land within 50 cents; at least 95 % of
// the frames voiced in both must.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <random>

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

// A low man's voice speaking, made to measure: syllables of 110-260 ms at 90-125 Hz whose pitch
// glides as speech does (falling or rising by 3-12 semitones a second, 5-20 cents a frame),
// each moving from one vowel to another (Peterson and Barney's formants, linearly across the
// syllable), a source falling 6 dB an octave up to 5 kHz with its loudness rising and falling
// over the syllable; between syllables 40-100 ms of silence or of a fricative's hiss. `voiced`
// gets the pitch of each 1/60 s frame, 0 where no voice sounds all through it.
std::vector<float> SpokenLowVoice(double seconds, unsigned seed, std::vector<double>& voiced) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<float> samples;
    std::vector<double> pitch;  // per sample, 0 outside the syllables
    const auto total = static_cast<size_t>(seconds * kAnalysisRate);
    double phase = 0;
    while (samples.size() < total) {
        const auto length = static_cast<size_t>((0.11 + 0.15 * uniform(random)) * kAnalysisRate);
        const double start = 90 + 35 * uniform(random);
        const double glide = (uniform(random) < 0.5 ? -1 : 1) * (3 + 9 * uniform(random)) * static_cast<double>(length) /
                             kAnalysisRate;  // semitones over the syllable: 3-12 a second
        const test::Vowel& from = test::kMaleVowels[static_cast<size_t>(uniform(random) * 5) % 5];
        const test::Vowel& to = test::kMaleVowels[static_cast<size_t>(uniform(random) * 5) % 5];
        for (size_t i = 0; i < length; ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(length);
            const double f0 = start * std::exp2(glide * x / 12);
            const double envelope = std::sin(M_PI / 2 * std::min(1.0, std::min(x, 1 - x) * 4 + 0.25));
            double value = 0;
            for (int k = 1; k * f0 < 5000; ++k) {
                double gain = 1.0 / k;
                for (int n = 0; n < 3; ++n) {
                    const double formant = from.formant[n] + x * (to.formant[n] - from.formant[n]);
                    gain *= test::ResonanceGain(k * f0, formant, test::kFormantBandwidth[n]);
                }
                value += gain * std::sin(2 * M_PI * k * phase);
            }
            samples.push_back(static_cast<float>(0.02 * envelope * value));
            pitch.push_back(f0);
            phase += f0 / kAnalysisRate;
            phase -= std::floor(phase);
        }
        const auto gap = static_cast<size_t>((0.04 + 0.06 * uniform(random)) * kAnalysisRate);
        const bool hiss = uniform(random) < 0.5;
        std::normal_distribution<double> noise(0.0, 0.01);
        double low = 0;  // the hiss high-passed once, so that its weight lies above 2 kHz
        for (size_t i = 0; i < gap; ++i) {
            const double white = hiss ? noise(random) : 0.0;
            samples.push_back(static_cast<float>(white - low));
            low = white;
            pitch.push_back(0);
        }
    }
    voiced.clear();
    const size_t frame = kAnalysisRate / 60;
    for (size_t start = 0; start + frame <= pitch.size(); start += frame) {
        double sum = 0;
        bool all = true;
        for (size_t i = start; i < start + frame; ++i) {
            all = all && pitch[i] > 0;
            sum += pitch[i];
        }
        voiced.push_back(all ? sum / static_cast<double>(frame) : 0.0);
    }
    return samples;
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
// on one channel and two (measured: 100 % of the frames voiced in both within 50 cents, 96.1 % of
// the voice's voiced frames voiced in the render on both, 95.0 % and 91.1 % before the period was
// held and the voice steadied; over the speech bench's voices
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
// unvoiced on most of the frames it misses (never an octave off). While the period was written
// anew every frame, the levels were taken as tracked and the PSG's noise sounded over the voice,
// the shares were 0.31 (en+klatt, 97 of 317 frames), 0.41 (en+m3, 334 of 814) and 0.78 (en+f3).
TEST(RoundTrip, SpokenVoicesStayVoicedBySwipe) {
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is installed by scripts/setup.sh";
    if (test::SptkPitchProgram() == nullptr) GTEST_SKIP() << "sptk is installed by scripts/setup.sh";
    struct Case {
        const char* voice;
        int channels;   // DefaultSpeechChannels' choice
        double least;   // share of the recording's voiced frames voiced within 50 cents on the render
    } cases[] = {
        {"en+klatt", 2, 0.50},  // measured 0.56 (178 of 317 frames)
        {"en+m3", 2, 0.70},     // 0.79 (640 of 814)
        {"en+f3", 1, 0.70},     // 0.78 (892 of 1142)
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

// The speech mode's default on a low spoken voice (about 90-125 Hz, its pitch gliding up to 20
// cents a frame, its vowels moving): the render must stay a voice where the recording is one, by
// our own tracker on the frames the voice sounds all through, and by SPTK's SWIPE' (which weighs
// every harmonic up to half the rate) on the frames it hears voiced in the recording. The render
// loses its voicing when the chip's wave is made rough: a period written anew every frame (each
// write restarts the chip's step, the upper harmonics' phases jumping 60 times a second), the
// harmonics' levels stepping with the tracker's frame-to-frame jitter, the tracker's one-frame
// gaps, noise sounded over the voice. Measured while the period was written every frame and the
// levels taken as tracked: ours 95.2 % (455 of 478), SWIPE' 87.2 %; now 99.6 % and 89.9 %.
TEST(RoundTrip, LowSpokenVoiceStaysVoicedOnTheChip) {
    std::vector<double> truth;
    const std::vector<float> samples = SpokenLowVoice(12.0, 5, truth);
    Recording recording;
    ASSERT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording),
              AnalysisError{});
    AnalysisOptions options;
    options.fitTimbre = false;
    FrameTrack recorded;
    ASSERT_EQ(AnalyseRecording(recording, options, nullptr, recorded), AnalysisError{});
    const std::vector<speech::SpeechFrame> frames = AnalyseSpeech(recording, recorded);
    ASSERT_EQ(DefaultSpeechChannels(frames, 0), 2);
    playback::MmlScore score;
    ASSERT_EQ(texts::ErrorText(playback::ReadMml(WriteSpeechText(BuildSpeech(frames, 0, 0)), score)), "");
    const std::vector<float> render = playback::RenderScore(score, score.tempo, kAnalysisRate);

    // Ours: the frames the voice sounds all through, voiced on the render within 50 cents.
    const FrameTrack rendered = Analysed(render, nullptr);
    int voiced = 0, kept = 0;
    for (size_t k = 0; k < truth.size() && k < rendered.f0.size(); ++k) {
        if (truth[k] <= 0) continue;
        ++voiced;
        if (rendered.f0[k] > 0 && std::abs(1200 * std::log2(rendered.f0[k] / truth[k])) <= 50) ++kept;
    }
    std::printf("ours: the voice sounds in %d frames, the render is voiced within 50 cents in %d\n", voiced, kept);
    ASSERT_GT(voiced, 400);
    EXPECT_GE(kept, 0.98 * voiced);

    if (test::SptkPitchProgram() == nullptr) GTEST_SKIP() << "sptk is installed by scripts/setup.sh";
    const auto swipe = [](const std::vector<float>& x) {
        return test::RunSptk(x, kAnalysisRate, test::SptkAlgorithm::Swipe, 55, 1000, 147).f0;
    };
    const std::vector<double> a = swipe(recording.samples), b = swipe(render);
    int heard = 0, within = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k] <= 0) continue;
        ++heard;
        if (k < b.size() && b[k] > 0 && std::abs(1200 * std::log2(b[k] / a[k])) <= 50) ++within;
    }
    std::printf("SWIPE': the recording voiced in %d frames, the render voiced within 50 cents in %d\n", heard, within);
    ASSERT_GT(heard, 2000);
    EXPECT_GE(within, 0.85 * heard);
}

}  // namespace
}  // namespace voxtrope
