// Reading recordings: the formats libsndfile reads, channel mixing, sections, frame counts, and a
// clear message for every kind of bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "audio_fixtures.h"
#include "audio_input.h"
#include "error_printing.h"
#include "synthetic_voice.h"
#include "test_support.h"

namespace voxtrope::analyser {
namespace {

TEST(ReadRecording, ReadsTheCommonFormatsAtAnyRate) {
    const test::TempFolder folder;
    struct Case {
        const char* name;
        int format;
        int channels;
        int rate;
    } cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100},
        {"b.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000},
        {"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 96000},
        {"d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050},
        {"e.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 4, 8000},
        {"f.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 192000},
        // More than 256 channels were refused as not audio.
        {"g.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 300, 8000},
        {"h.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1024, 8000},  // libsndfile's own limit
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteAudio(folder.file(c.name), test::Tone(220, 0.5, c.channels, c.rate), c.channels,
                                     c.rate, c.format))
            << c.name;
        Recording recording;
        EXPECT_EQ(ReadRecording(folder.file(c.name), {}, recording), AnalysisError{}) << c.name;
        EXPECT_EQ(recording.frameCount, 30) << c.name;  // ceil(0.5 s × 60)
        EXPECT_NEAR(static_cast<double>(recording.samples.size()), 0.5 * kAnalysisRate, 64) << c.name;
    }
}

// Every channel counts in the mix, however many there are: a tone on the last of 300 channels
// (silence on the others) is read as that tone at 1/300 of its level.
TEST(ReadRecording, MixesEveryChannel) {
    const test::TempFolder folder;
    const int channels = 300, rate = 8000;
    const std::vector<float> tone = test::Tone(220, 0.5, 1, rate);
    std::vector<float> interleaved(tone.size() * channels, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i) interleaved[i * channels + channels - 1] = tone[i];
    ASSERT_TRUE(
        test::WriteAudio(folder.file("many.wav"), interleaved, channels, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    Recording many, one;
    ASSERT_EQ(ReadRecording(folder.file("many.wav"), {}, many), AnalysisError{});
    std::vector<float> scaled(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) scaled[i] = tone[i] / channels;
    ASSERT_EQ(PrepareRecording(scaled.data(), static_cast<int64_t>(scaled.size()), 1, rate, {}, one), AnalysisError{});
    ASSERT_EQ(many.samples.size(), one.samples.size());
    for (size_t i = 0; i < one.samples.size(); ++i) ASSERT_NEAR(many.samples[i], one.samples[i], 1e-6) << i;
}

// Formats libsndfile cannot seek in (GSM 6.10, VOX ADPCM): a section that does not start at 0 was
// refused with 読込エラー. The section read must be the one a whole read gives.
TEST(ReadRecording, SectionsOfFormatsWithoutSeeking) {
    const test::TempFolder folder;
    struct Case {
        const char* name;
        int format;
    } cases[] = {
        {"gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610},
        {"adpcm.vox", SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM},
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},  // seeks, for comparison
    };
    const int rate = 8000;
    for (const Case& c : cases) {
        const std::string path = folder.file(c.name);
        ASSERT_TRUE(test::WriteAudio(path, test::Tone(220, 3.0, 1, rate), 1, rate, c.format)) << c.name;
        // The file's samples as libsndfile decodes them from the start.
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << c.name;
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        std::vector<float> decoded(static_cast<size_t>(info.frames));
        ASSERT_EQ(sf_readf_float(file, decoded.data(), info.frames), info.frames) << c.name;
        sf_close(file);
        for (const Section& section : {Section{1.0, -1}, Section{0.5, 2.25}, Section{2.99, 3.0}}) {
            Recording read, expected;
            ASSERT_EQ(PrepareRecording(decoded.data(), info.frames, 1, rate, section, expected), AnalysisError{}) << c.name;
            ASSERT_EQ(ReadRecording(path, section, read), AnalysisError{}) << c.name << " from " << section.from;
            EXPECT_EQ(read.frameCount, expected.frameCount) << c.name << " from " << section.from;
            EXPECT_EQ(read.samples, expected.samples) << c.name << " from " << section.from;
        }
    }
}

// A FLAC stream that does not state its length reads as the same file with its length stated:
// the same sections, the same refusals.
TEST(ReadRecording, StreamsOfUnknownLengthReadAsTheirKnownTwin) {
    const test::TempFolder folder;
    const int rate = 8000;
    const std::vector<float> samples = test::HarmonicTone(12.0, rate, [](double t) { return 150 + 20 * t; });
    auto sample = [&samples](int64_t i) { return samples[static_cast<size_t>(i)]; };
    ASSERT_TRUE(test::WriteFlacStream(folder.file("stream.flac"), static_cast<int64_t>(samples.size()), rate, sample));
    ASSERT_TRUE(test::WriteAudio(folder.file("known.flac"), samples, 1, rate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    SF_INFO info{};
    SNDFILE* file = sf_open(folder.file("stream.flac").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    ASSERT_EQ(info.frames, SF_COUNT_MAX);  // the fixture is what it claims to be

    const Section sections[] = {
        {},           {2.0, 3.5},  {11.99, -1},   {10.0, 12.0}, {0, 12.0},   {0, 12.001}, {13.0, -1},
        {12.0, -1},   {3.0, 2.0},  {5.0, 5.0},    {-1.0, 2.0},  {1e300, -1}, {0, 1e300},  {1e300, 2e300},
        {std::numeric_limits<double>::quiet_NaN(), -1},          {0, std::numeric_limits<double>::infinity()},
    };
    for (const Section& section : sections) {
        Recording stream, known;
        const AnalysisError error = ReadRecording(folder.file("known.flac"), section, known);
        EXPECT_EQ(ReadRecording(folder.file("stream.flac"), section, stream), error)
            << section.from << "-" << section.to;
        EXPECT_EQ(stream.frameCount, known.frameCount) << section.from << "-" << section.to;
        EXPECT_EQ(stream.samples, known.samples) << section.from << "-" << section.to;
    }
}

// The whole recording read for the studio's strip and listening says where it was cut, with the
// recording's length where the file states it: a longer one was cut without a word.
TEST(ReadWholeRecording, SaysWhereItStops) {
    const test::TempFolder folder;
    const int rate = 8000;
    const std::vector<float> samples = test::Tone(220, 2.5, 1, rate);
    auto sample = [&samples](int64_t i) { return samples[static_cast<size_t>(i)]; };
    ASSERT_TRUE(test::WriteAudio(folder.file("known.wav"), samples, 1, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(test::WriteFlacStream(folder.file("stream.flac"), static_cast<int64_t>(samples.size()), rate, sample));
    const struct {
        const char* name;
        int64_t longest;  // seconds kept at most
        bool cut;
        double seconds;   // the length said, -1 for none
    } cases[] = {
        {"known.wav", 1, true, 2.5},   {"known.wav", 2, true, 2.5},   {"known.wav", 3, false, 2.5},
        {"stream.flac", 1, true, -1},  {"stream.flac", 3, false, -1},
    };
    for (const auto& c : cases) {
        Recording recording;
        WholeKept kept;
        ASSERT_EQ(ReadWholeRecording(folder.file(c.name), recording, &kept, c.longest), AnalysisError{})
            << c.name << " " << c.longest;
        EXPECT_EQ(kept.cut, c.cut) << c.name << " " << c.longest;
        EXPECT_EQ(kept.seconds, c.seconds) << c.name << " " << c.longest;
        const double heard = c.cut ? static_cast<double>(c.longest) : 2.5;
        EXPECT_NEAR(static_cast<double>(recording.samples.size()), heard * kAnalysisRate, 64) << c.name << " " << c.longest;
    }
}

// Streams of unknown length were read no further than 7200 s: a section after that was outside
// the recording, and one reaching the end was over 5 minutes. 7400 s at 8 kHz, silent but for a
// tone from 7300 s to 7310 s.
TEST(ReadRecording, StreamsOfUnknownLengthAreReadToTheirEnd) {
    const test::TempFolder folder;
    const int rate = 8000;
    const int64_t length = int64_t{7400} * rate;
    auto sample = [](int64_t i) {
        const bool sounding = i >= int64_t{7300} * rate && i < int64_t{7310} * rate;
        return sounding ? static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * static_cast<double>(i) / rate)) : 0.0f;
    };
    ASSERT_TRUE(test::WriteFlacStream(folder.file("long.flac"), length, rate, sample));
    struct Case {
        Section section;
        AnalysisError error;
        int frames;
    } cases[] = {
        {{7300, 7310}, {}, 600},
        {{7300, -1}, {}, 6000},
        {{7399.5, -1}, {}, 30},
        {{7100, -1}, {}, 18000},  // 5 minutes exactly
        {{7099.99, -1}, AnalysisProblem::SectionTooLong, 0},
        {{0, -1}, AnalysisProblem::SectionTooLong, 0},
        {{7399, 7401}, AnalysisProblem::SectionOutside, 0},
        {{7401, -1}, AnalysisProblem::SectionOutside, 0},
    };
    for (const Case& c : cases) {
        Recording recording;
        EXPECT_EQ(ReadRecording(folder.file("long.flac"), c.section, recording), c.error)
            << c.section.from << "-" << c.section.to;
        EXPECT_EQ(recording.frameCount, c.frames) << c.section.from << "-" << c.section.to;
        if (c.frames == 0 || recording.frameCount != c.frames) continue;
        // The tone is where it should be (seconds from the section's start), silence around it.
        auto rms = [&recording](double from, double to) {
            const auto first = static_cast<size_t>(from * kAnalysisRate);
            const auto last = static_cast<size_t>(to * kAnalysisRate);
            double sum = 0;
            for (size_t i = first; i < last; ++i) sum += recording.samples.at(i) * recording.samples.at(i);
            return std::sqrt(sum / static_cast<double>(last - first));
        };
        const double toneStart = 7300 - c.section.from, toneEnd = 7310 - c.section.from, end = c.frames / 60.0;
        if (toneStart > 0.1) {
            EXPECT_LT(rms(0, toneStart - 0.1), 1e-4) << c.section.from;
        }
        if (toneEnd > 1) {
            EXPECT_NEAR(rms(std::max(0.0, toneStart) + 0.1, toneEnd - 0.1), 0.3 / std::sqrt(2.0), 0.01)
                << c.section.from;
        }
        if (end > toneEnd + 0.2) {
            EXPECT_LT(rms(std::max(0.0, toneEnd) + 0.1, end - 0.1), 1e-4) << c.section.from;
        }
    }
}

TEST(PrepareRecording, SectionsAndFrameCounts) {
    const int rate = 8000;
    const std::vector<float> samples = test::Tone(220, 10.0, 1, rate);  // 10 s
    struct Case {
        Section section;
        AnalysisError error;
        int frames;
    } cases[] = {
        {{}, {}, 600},
        {{2.0, 3.5}, {}, 90},
        {{9.99, -1}, {}, 1},          // 80 samples: a part of one frame still makes one
        {{0, 10.0}, {}, 600},
        {{0, 10.001}, AnalysisProblem::SectionOutside, 0},  // past the end
        {{3.0, 2.0}, AnalysisProblem::SectionOutside, 0},   // reversed
        {{5.0, 5.0}, AnalysisProblem::SectionOutside, 0},   // empty
        {{11.0, -1}, AnalysisProblem::SectionOutside, 0},   // starts after the end
        {{-1.0, 2.0}, AnalysisProblem::SectionOutside, 0},
        {{std::numeric_limits<double>::quiet_NaN(), -1}, AnalysisProblem::SectionOutside, 0},
    };
    for (const Case& c : cases) {
        Recording recording;
        EXPECT_EQ(PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, rate, c.section, recording),
                  c.error)
            << c.section.from << "-" << c.section.to;
        EXPECT_EQ(recording.frameCount, c.frames) << c.section.from << "-" << c.section.to;
    }
}

TEST(PrepareRecording, RefusesWhatCannotBeAnalysed) {
    std::vector<float> samples(8000, 0.1f);
    Recording recording;
    EXPECT_EQ(PrepareRecording(samples.data(), 0, 1, 8000, {}, recording), AnalysisProblem::EmptyRecording);
    EXPECT_EQ(PrepareRecording(samples.data(), 8000, 1, 7999, {}, recording), AnalysisProblem::RateOutOfRange);
    EXPECT_EQ(PrepareRecording(samples.data(), 4000, 2, 192001, {}, recording), AnalysisProblem::RateOutOfRange);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        samples[4321] = bad;
        EXPECT_EQ(PrepareRecording(samples.data(), 8000, 1, 8000, {}, recording), AnalysisProblem::BadSamples);
    }
    // 18000 frames (5 minutes) pass; one sample more makes 18001 and is refused (at the analysis
    // rate, so that nothing is resampled).
    const int64_t fiveMinutes = int64_t{300} * kAnalysisRate;
    std::vector<float> long_(static_cast<size_t>(fiveMinutes) + 1, 0.0f);
    EXPECT_EQ(PrepareRecording(long_.data(), fiveMinutes, 1, kAnalysisRate, {}, recording), AnalysisError{});
    EXPECT_EQ(recording.frameCount, 18000);
    EXPECT_EQ(PrepareRecording(long_.data(), fiveMinutes + 1, 1, kAnalysisRate, {}, recording),
              AnalysisProblem::SectionTooLong);
    // A section of a longer recording may still be analysed.
    EXPECT_EQ(PrepareRecording(long_.data(), fiveMinutes + 1, 1, kAnalysisRate, {1.0, -1}, recording), AnalysisError{});
}

// Found by the audio file fuzzer: one sample at 73,536 Hz resampled to nothing at all.
TEST(PrepareRecording, ResamplingKeepsTheRecordingsLength) {
    for (int64_t length : {1, 2, 7, 1000}) {
        const std::vector<float> samples(static_cast<size_t>(length) * 3, 0.25f);
        Recording recording;
        ASSERT_EQ(PrepareRecording(samples.data(), length, 3, 73536, {}, recording), AnalysisError{}) << length;
        EXPECT_EQ(recording.frameCount, (length * 60 + 73535) / 73536) << length;
        EXPECT_GE(static_cast<double>(recording.samples.size()), std::max(1.0, std::round(length * 44100.0 / 73536)))
            << length;
    }
}

// Resampling keeps a tone in the band (within 1.5e-3 of the same tone recorded at the analysis
// rate, of which the offset filter's own phase at 8 kHz makes up 1e-3) and takes out one above the
// analysis rate's Nyquist frequency (below −60 dB), at the common rates and at one that the
// whole-number ratios do not reach (73,536 Hz).
TEST(PrepareRecording, ResamplesWithoutAudibleError) {
    auto tone = [](double frequency, int rate) {
        std::vector<float> samples(static_cast<size_t>(rate));  // 1 s
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
        }
        return samples;
    };
    // The largest difference from `expected` (silence when empty) between 0.1 s and 0.9 s.
    auto largestError = [](const std::vector<float>& samples, const std::vector<float>& expected) {
        double largest = 0;
        for (size_t i = kAnalysisRate / 10; i < static_cast<size_t>(kAnalysisRate) * 9 / 10; ++i) {
            largest = std::max(largest, std::abs(static_cast<double>(samples[i]) - (expected.empty() ? 0.0 : expected[i])));
        }
        return largest;
    };
    const std::vector<float> inBand = tone(1000, kAnalysisRate);
    Recording reference;
    ASSERT_EQ(PrepareRecording(inBand.data(), kAnalysisRate, 1, kAnalysisRate, {}, reference), AnalysisError{});
    for (int rate : {8000, 11025, 16000, 22050, 24000, 32000, 48000, 73536, 88200, 96000, 176400, 192000}) {
        const std::vector<float> samples = tone(1000, rate);
        Recording recording;
        ASSERT_EQ(PrepareRecording(samples.data(), rate, 1, rate, {}, recording), AnalysisError{}) << rate;
        ASSERT_EQ(recording.samples.size(), static_cast<size_t>(kAnalysisRate)) << rate;
        EXPECT_LT(largestError(recording.samples, reference.samples), 1.5e-3) << rate;
        if (rate / 2 > 23800) {
            const std::vector<float> above = tone(23800, rate);
            ASSERT_EQ(PrepareRecording(above.data(), rate, 1, rate, {}, recording), AnalysisError{}) << rate;
            EXPECT_LT(largestError(recording.samples, {}), 0.5e-3) << rate;
        }
    }
}

TEST(ReadRecording, BadFilesGetTheirError) {
    const test::TempFolder folder;
    test::WriteText(folder.file("text.wav"), "this is not a recording\n");
    ASSERT_TRUE(test::WriteAudio(folder.file("empty.wav"), {}, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    std::vector<float> withNan = test::Tone(220, 0.2, 1, 44100);
    withNan[100] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(test::WriteAudio(folder.file("nan.wav"), withNan, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ::mkfifo(folder.file("fifo.wav").c_str(), 0600);
    std::filesystem::create_directory(folder.path() / "folder.wav");
    struct Case {
        std::string path;
        AnalysisError error;
    } cases[] = {
        {folder.file("missing.wav"), FileError::NotFound},
        {folder.file("no-folder/a.wav"), FileError::CannotOpen},
        {folder.file("fifo.wav"), FileError::CannotOpen},  // refused without opening it
        {folder.file("folder.wav"), FileError::CannotOpen},
        {folder.file("text.wav"), AnalysisProblem::NotAudio},
        {folder.file("empty.wav"), AnalysisProblem::EmptyRecording},
        {folder.file("nan.wav"), AnalysisProblem::BadSamples},
    };
    for (const Case& c : cases) {
        Recording recording;
        EXPECT_EQ(ReadRecording(c.path, {}, recording), c.error) << c.path;
        EXPECT_EQ(recording.frameCount, 0) << c.path;
    }
}

}  // namespace
}  // namespace voxtrope::analyser
