// The built voxtrope-analyse: output names, the per-file lines and exit status, usage errors, an
// existing output kept on every failure, and the frame file it writes converted by voxtrope-cli.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "error_texts.h"
#include "audio_fixtures.h"
#include "messages.h"
#include "speech_file.h"
#include "test_support.h"

namespace voxtrope {
namespace {

const std::string kDone = std::string(": ") + messages::kFinished + "\n";

class AnalyseCliTest : public ::testing::Test {
protected:
    test::ProgramRun Analyse(const std::vector<std::string>& words) {
        return test::RunProgram(VOXTROPE_ANALYSE_PATH, words, folder.path());
    }
    void WriteVoice(const std::string& name, double f0 = 220, double seconds = 0.5) {
        ASSERT_TRUE(test::WriteAudio(folder.file(name), test::Tone(f0, seconds, 1, 44100), 1, 44100,
                                     SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    }
    std::vector<uint8_t> Bytes(const std::string& name) {
        const std::string text = test::ReadText(folder.file(name));
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    test::TempFolder folder;
};

TEST_F(AnalyseCliTest, WritesTheFrameFileNextToEachRecording) {
    WriteVoice("voice.wav", 220);
    WriteVoice("take.two.WAV", 330);
    WriteVoice("noext", 110);
    const test::ProgramRun run = Analyse({"voice.wav", "take.two.WAV", "noext"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "voice.wav" + kDone + "take.two.WAV" + kDone + "noext" + kDone);
    EXPECT_EQ(run.err, "");
    struct Case {
        const char* name;
        uint16_t frequencyWord;
    } cases[] = {{"voice.bin", 110}, {"take.two.bin", 165}, {"noext.bin", 55}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Bytes(c.name);
        ASSERT_EQ(bytes.size(), 30u * 16) << c.name;
        const uint8_t* middle = bytes.data() + 15 * 16;
        EXPECT_EQ(middle[4] | middle[5] << 8, c.frequencyWord) << c.name;
        EXPECT_GT(middle[8] | middle[9] << 8, 60000) << c.name;  // a steady tone is near the loudest
        for (int unused : {2, 3, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(middle[unused], 0) << c.name;
    }

    // -o names the output; --timbre WORD writes that word in every frame.
    const test::ProgramRun named = Analyse({"-o", "out.bin", "--timbre", "0x1234", "voice.wav"});
    EXPECT_EQ(named.status, 0) << named.err;
    const std::vector<uint8_t> bytes = Bytes("out.bin");
    ASSERT_EQ(bytes.size(), 30u * 16);
    for (size_t k = 0; k < 30; ++k) EXPECT_EQ(bytes[k * 16] | bytes[k * 16 + 1] << 8, 0x1234);

    // The frame file converts.
    const test::ProgramRun converted = test::RunProgram(VOXTROPE_CLI_PATH, {"voice.bin"}, folder.path());
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(test::ReadText(folder.file("voice.txt")).find("O3A"), std::string::npos);
}

// --speech also writes the speech file beside the frame file (-o's name with .speech): the same
// frames, the tone's pitch and its harmonic 1 strongest; voxtrope-cli --speech makes its text.
TEST_F(AnalyseCliTest, SpeechWritesTheSpeechFileBesideTheFrameFile) {
    WriteVoice("said.wav", 220);
    WriteVoice("other.wav", 330);
    struct Case {
        std::vector<std::string> words;
        const char* frames;
        const char* speechFile;
        double f0;
    } cases[] = {
        {{"--speech", "said.wav"}, "said.bin", "said.speech", 220},
        {{"--speech", "-o", "named.bin", "other.wav"}, "named.bin", "named.speech", 330},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Analyse(c.words);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> bytes = Bytes(c.speechFile);
        std::vector<speech::SpeechFrame> frames;
        ASSERT_EQ(speech::DecodeSpeechFile(bytes.data(), bytes.size(), frames), speech::SpeechFileFault::None)
            << c.speechFile;
        ASSERT_EQ(frames.size() * 16, Bytes(c.frames).size()) << c.speechFile;
        const speech::SpeechFrame& middle = frames[frames.size() / 2];
        EXPECT_NEAR(middle.pitch / 16.0, c.f0, c.f0 * 0.01) << c.speechFile;
        EXPECT_EQ(*std::min_element(middle.harmonics, middle.harmonics + speech::kHarmonics), middle.harmonics[0])
            << c.speechFile;
    }
    const test::ProgramRun converted = test::RunProgram(VOXTROPE_CLI_PATH, {"--speech", "said.bin"}, folder.path());
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(test::ReadText(folder.file("said.txt")).find("\n@W0="), std::string::npos);
}

TEST_F(AnalyseCliTest, FailuresSayWhyAndKeepAnOldOutput) {
    const std::string old = "old frame file";
    test::WriteText(folder.file("text.bin"), old);
    test::WriteText(folder.file("text.wav"), "not audio");
    test::WriteText(folder.file("voice.bin"), old);
    WriteVoice("voice.wav");
    struct Case {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"text.wav"}, std::string("text.wav: ") + "音声ファイルとして読めません" + "\n"},
        {{"missing.wav"}, std::string("missing.wav: ") + messages::kFileNotFound + "\n"},
        {{"--from", "2", "voice.wav"}, std::string("voice.wav: ") + "区間 (--from/--to) が録音の外にあるか、逆順です" + "\n"},
        {{"--from", "0.3", "--to", "0.2", "voice.wav"},
         std::string("voice.wav: ") + "区間 (--from/--to) が録音の外にあるか、逆順です" + "\n"},
        {{"voice.bin"}, std::string("voice.bin: ") + voxtrope::messages::kOutputIsInput + "\n"},
        {{"-o", "voice.wav", "voice.wav"}, std::string("voice.wav: ") + voxtrope::messages::kOutputIsInput + "\n"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Analyse(c.words);
        EXPECT_EQ(run.status, 1) << c.words.back();
        EXPECT_EQ(run.out, "") << c.words.back();
        EXPECT_EQ(run.err, c.err) << c.words.back();
        EXPECT_EQ(test::ReadText(folder.file("text.bin")), old);
        EXPECT_EQ(test::ReadText(folder.file("voice.bin")), old);
    }
    EXPECT_EQ(test::FolderEntries(folder.path()),
              (std::vector<std::string>{"text.bin", "text.wav", "voice.bin", "voice.wav"}));
}

TEST_F(AnalyseCliTest, SilenceIsWrittenWithANote) {
    struct Case {
        const char* name;
        float level;
    } cases[] = {
        {"quiet.wav", 0.0f},
        // A constant is silence too: 1 s at -1 LSB gave 58 voiced frames at full loudness.
        {"lsb.wav", -1.0f / 32768},
        {"offset.wav", 0.25f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::WriteAudio(folder.file(c.name), std::vector<float>(44100, c.level), 1, 44100,
                                     SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        const test::ProgramRun run = Analyse({c.name});
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, c.name + kDone);
        EXPECT_EQ(run.err, c.name + (": " + std::string(texts::kNoVoicedFrame)) + "\n");
        const std::vector<uint8_t> bytes = Bytes(std::string(c.name, std::strlen(c.name) - 4) + ".bin");
        ASSERT_EQ(bytes.size(), 60u * 16) << c.name;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 60 * 16) << c.name;
    }
}

// Register words are decimal or hexadecimal after 0x, never octal: "010" was taken as 8, and "08"
// and "09" were refused. Signs and spaces that strtol passes over are refused.
TEST_F(AnalyseCliTest, TimbreWordsAreDecimalOrHexadecimal) {
    WriteVoice("voice.wav");
    constexpr int kRefused = -1;
    struct Case {
        const char* text;
        int word;
    } cases[] = {
        {"010", 10},
        {"08", 8},
        {"09", 9},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0", 0},
        {"32767", 32767},
        {"0x7FFF", 32767},
        {"00000000000000000000000012", 12},
        {"+5", kRefused},
        {" 5", kRefused},
        {"5 ", kRefused},
        {"-0", kRefused},
        {"0x", kRefused},
        {"0x-1", kRefused},
        {"0x+1", kRefused},
        {"1e3", kRefused},
        {"0b101", kRefused},
        {"32768", kRefused},
        {"0x8000", kRefused},
        {"99999999999999999999999999", kRefused},
        {"0xFFFFFFFFFFFFFFFFFFFFFFFF", kRefused},
        {"", kRefused},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder.file("voice.bin"));
        const test::ProgramRun run = Analyse({"--timbre", c.text, "voice.wav"});
        if (c.word == kRefused) {
            EXPECT_EQ(run.status, 2) << "'" << c.text << "'";
            EXPECT_EQ(run.err.rfind("voxtrope-analyse: --timbre takes fit or a register word", 0), 0u)
                << "'" << c.text << "': " << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder.file("voice.bin"))) << "'" << c.text << "'";
            continue;
        }
        EXPECT_EQ(run.status, 0) << "'" << c.text << "': " << run.err;
        const std::vector<uint8_t> bytes = Bytes("voice.bin");
        EXPECT_EQ(bytes.size(), 30u * 16) << "'" << c.text << "'";
        int otherWords = 0;
        for (size_t k = 0; k + 16 <= bytes.size(); k += 16) otherWords += (bytes[k] | bytes[k + 1] << 8) != c.word;
        const int firstWord = bytes.size() < 2 ? -1 : bytes[0] | bytes[1] << 8;
        EXPECT_EQ(otherWords, 0) << "'" << c.text << "' wrote word " << firstWord;
    }
}

// --from and --to take a plain number of seconds; anything else was answered with CLI11's range
// check, "not in range 0.000000 to 1797693134862315708145274237317043567981…".
TEST_F(AnalyseCliTest, SectionBoundsAreNumbersOfSeconds) {
    WriteVoice("voice.wav", 220, 1.0);
    struct Case {
        std::vector<std::string> words;
        int frames;  // 0: a usage error naming the option
    } cases[] = {
        {{"--from", "0.25"}, 45},
        {{"--from=.5"}, 30},
        {{"--to", "0.5"}, 30},
        {{"--from", "0", "--to", "1"}, 60},
        {{"--to", "5e-1"}, 30},
        {{"--from", "1,5"}, 0},
        {{"--to", "abc"}, 0},
        {{"--from="}, 0},
        {{"--to="}, 0},
        {{"--from", ""}, 0},
        {{"--from", "nan"}, 0},
        {{"--to", "inf"}, 0},
        {{"--to", "infinity"}, 0},
        {{"--from", "1e999"}, 0},
        {{"--from", "-1"}, 0},
        {{"--from", "-0"}, 0},
        {{"--to", "+1"}, 0},
        {{"--to", " 1"}, 0},
        {{"--to", "1 "}, 0},
        {{"--to", "0x1p-1"}, 0},
        {{"--from", "."}, 0},
        {{"--to", "1e"}, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder.file("voice.bin"));
        std::vector<std::string> words = {"--timbre", "0"};  // no timbre table: quicker
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.push_back("voice.wav");
        const test::ProgramRun run = Analyse(words);
        const std::string shown = c.words.front() + (c.words.size() > 1 ? " '" + c.words[1] + "'" : "");
        if (c.frames == 0) {
            const std::string option = c.words.front().substr(0, 4) == "--to" ? "--to" : "--from";
            EXPECT_EQ(run.status, 2) << shown;
            EXPECT_EQ(run.err.rfind("voxtrope-analyse: " + option +
                                        " takes a number of seconds (0 or more), for example 1.5\n",
                                    0),
                      0u)
                << shown << ": " << run.err;
            EXPECT_NE(run.err.find("usage: voxtrope-analyse"), std::string::npos) << shown;
            EXPECT_FALSE(std::filesystem::exists(folder.file("voice.bin"))) << shown;
            continue;
        }
        EXPECT_EQ(run.status, 0) << shown << ": " << run.err;
        EXPECT_EQ(Bytes("voice.bin").size(), static_cast<size_t>(c.frames) * 16) << shown;
    }
}

// A FLAC stream that does not state its length was held in memory from its start to the end of
// the section: the last 10 s of 300 s at 48 kHz took 70 MB, the last 10 s of 30 s 34 MB. Only the
// section is to be kept, whatever comes before it.
TEST_F(AnalyseCliTest, MemoryForAStreamDoesNotGrowWithItsLength) {
    const int rate = 48000;
    // 220 cycles a second exactly: every second holds the same samples.
    auto sample = [](int64_t i) {
        return static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * static_cast<double>(i % 48000) / 48000));
    };
    ASSERT_TRUE(test::WriteFlacStream(folder.file("short.flac"), int64_t{30} * rate, rate, sample));
    ASSERT_TRUE(test::WriteFlacStream(folder.file("long.flac"), int64_t{300} * rate, rate, sample));
    const test::ProgramRun shortRun = Analyse({"--timbre", "0", "--from", "20", "--to", "30", "short.flac"});
    const test::ProgramRun longRun = Analyse({"--timbre", "0", "--from", "290", "--to", "300", "long.flac"});
    ASSERT_EQ(shortRun.status, 0) << shortRun.err;
    ASSERT_EQ(longRun.status, 0) << longRun.err;
    EXPECT_EQ(Bytes("short.bin"), Bytes("long.bin"));
    EXPECT_LT(longRun.peakKilobytes, shortRun.peakKilobytes + 16 * 1024)
        << "30 s: " << shortRun.peakKilobytes << " KiB, 300 s: " << longRun.peakKilobytes << " KiB";
}

// Two recordings of one batch that would write one frame file (take.wav and take.flac both give
// take.bin): the later one was analysed over the earlier one's file, both said 終了しました.
TEST_F(AnalyseCliTest, TwoRecordingsNeverShareOneFrameFile) {
    WriteVoice("take.wav", 220);
    WriteVoice("take.flac", 330);
    WriteVoice("take.WAV", 330);
    WriteVoice("other.wav", 330);
    test::WriteText(folder.file("take.aiff"), "not audio");
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_directory_symlink(".", folder.path() / "same");
    auto clash = [](const std::string& later, const std::string& target, const std::string& earlier) {
        return later + ": 出力ファイル " + target + " は先の入力 " + earlier + " の出力と同じになります\n";
    };
    struct Case {
        std::vector<std::string> words;
        std::string out, err;
        std::string binFrom;  // whose frame file take.bin holds
    } cases[] = {
        {{"take.wav", "take.flac"}, "take.wav" + kDone, clash("take.flac", "take.bin", "take.wav"), "take.wav"},
        {{"take.flac", "take.wav"}, "take.flac" + kDone, clash("take.wav", "take.bin", "take.flac"), "take.flac"},
        // The extension's case does not matter: both give take.bin.
        {{"take.wav", "take.WAV"}, "take.wav" + kDone, clash("take.WAV", "take.bin", "take.wav"), "take.wav"},
        // The same file reached two ways.
        {{"./take.wav", "take.flac"}, "./take.wav" + kDone, clash("take.flac", "take.bin", "./take.wav"), "take.wav"},
        {{"take.wav", "same/take.flac"}, "take.wav" + kDone, clash("same/take.flac", "same/take.bin", "take.wav"),
         "take.wav"},
        {{"take.wav", "sub/../take.flac"}, "take.wav" + kDone,
         clash("sub/../take.flac", "sub/../take.bin", "take.wav"), "take.wav"},
        {{"take.wav", "take.wav"}, "take.wav" + kDone, clash("take.wav", "take.bin", "take.wav"), "take.wav"},
        // A third recording with a frame file of its own is still analysed.
        {{"take.wav", "take.flac", "other.wav"}, "take.wav" + kDone + "other.wav" + kDone,
         clash("take.flac", "take.bin", "take.wav"), "take.wav"},
        // An earlier recording that wrote nothing leaves the name to the next one.
        {{"take.aiff", "take.wav"}, "take.wav" + kDone,
         std::string("take.aiff: ") + "音声ファイルとして読めません" + "\n", "take.wav"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder.file("take.bin"));
        std::filesystem::remove(folder.file("other.bin"));
        std::vector<std::string> words = {"--timbre", "0"};  // no timbre table: quicker
        words.insert(words.end(), c.words.begin(), c.words.end());
        const test::ProgramRun run = Analyse(words);
        const std::string shown = c.words[0] + " " + c.words[1];
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
        // The earlier recording's frame file stands: 220 Hz is word 110, 330 Hz word 165.
        const std::vector<uint8_t> bytes = Bytes("take.bin");
        ASSERT_EQ(bytes.size(), 30u * 16) << shown;
        const uint8_t* middle = bytes.data() + 15 * 16;
        EXPECT_EQ(middle[4] | middle[5] << 8, c.binFrom == "take.wav" ? 110 : 165) << shown;
    }

}

// No output of a run replaces another output of it, nor one of its recordings, however its name
// leads there: a speech file linked to its own frame file (the frame file became the speech file's
// bytes), to a frame file not written yet, to an earlier recording's frame file; a frame file
// linked to a later recording. The refused recording writes nothing; the others are analysed.
TEST_F(AnalyseCliTest, NoOutputReplacesAnotherOutputOfTheRun) {
    const std::string old = "old frame file";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, where it leads
        bool oldFrameFile;                                        // voice.bin holds `old` before the run
        std::vector<std::string> words;
        std::string out, err;
        std::vector<std::string> written;  // the files made, with the recordings and links
    } cases[] = {
        {"a link to the frame file", {{"voice.speech", "voice.bin"}}, true, {"--speech", "voice.wav"}, "",
         "voice.wav: 音声ファイル voice.speech はフレームファイル voice.bin と同じファイルになります\n", {}},
        {"a link to the frame file not written yet", {{"voice.speech", "voice.bin"}}, false, {"--speech", "voice.wav"},
         "", "voice.wav: 音声ファイル voice.speech はフレームファイル voice.bin と同じファイルになります\n", {}},
        {"-o with the speech file's name", {}, false, {"--speech", "-o", "out.speech", "voice.wav"}, "",
         "voice.wav: 音声ファイル out.speech はフレームファイル out.speech と同じファイルになります\n", {}},
        {"a link to an earlier recording's frame file", {{"other.speech", "voice.bin"}}, false,
         {"--speech", "voice.wav", "other.wav"}, "voice.wav" + kDone,
         "other.wav: 出力ファイル other.speech は先の入力 voice.wav の出力と同じになります\n",
         {"voice.bin", "voice.speech"}},
        {"a frame file linked to a later recording", {{"voice.bin", "other.wav"}}, false, {"voice.wav", "other.wav"},
         "other.wav" + kDone, std::string("voice.wav: ") + messages::kOutputIsInput + "\n", {"other.bin"}},
    };
    for (const Case& c : cases) {
        const test::TempFolder here;
        ASSERT_TRUE(test::WriteAudio(here.file("voice.wav"), test::Tone(220, 0.5, 1, 44100), 1, 44100,
                                     SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        ASSERT_TRUE(test::WriteAudio(here.file("other.wav"), test::Tone(330, 0.5, 1, 44100), 1, 44100,
                                     SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        if (c.oldFrameFile) test::WriteText(here.file("voice.bin"), old);
        std::vector<std::string> entries = {"other.wav", "voice.wav"};
        for (const auto& [name, target] : c.links) {
            std::filesystem::create_symlink(target, here.path() / name);
            entries.push_back(name);
        }
        if (c.oldFrameFile) entries.push_back("voice.bin");
        entries.insert(entries.end(), c.written.begin(), c.written.end());
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        std::vector<std::string> words = {"--timbre", "0"};  // no timbre table: quicker
        words.insert(words.end(), c.words.begin(), c.words.end());
        const test::ProgramRun run = test::RunProgram(VOXTROPE_ANALYSE_PATH, words, here.path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(test::FolderEntries(here.path()), entries) << c.what;
        if (c.oldFrameFile) {
            EXPECT_EQ(test::ReadText(here.file("voice.bin")), old) << c.what;
        }
        // What was written is a frame file of its own recording, and a recording stays one.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(here.path() / "voice.bin")) && !c.oldFrameFile) {
            EXPECT_EQ(std::filesystem::file_size(here.path() / "voice.bin"), 30u * 16) << c.what;
        }
        EXPECT_GT(std::filesystem::file_size(here.path() / "other.wav"), 30u * 16 * 2) << c.what;
    }
}

TEST_F(AnalyseCliTest, UsageErrorsExitWithTwo) {
    WriteVoice("a.wav");
    WriteVoice("b.wav");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--pitch", "1000-55", "a.wav"},
        {"--pitch", "10-1000", "a.wav"},
        {"--pitch", "55-5000", "a.wav"},
        {"--pitch", "55", "a.wav"},
        {"--pitch", "x-y", "a.wav"},
        {"--timbre", "fitt", "a.wav"},
        {"--timbre", "32768", "a.wav"},
        {"--from", "-1", "a.wav"},
        {"-o", "x.bin", "a.wav", "b.wav"},
    };
    for (const auto& words : cases) {
        const test::ProgramRun run = Analyse(words);
        EXPECT_EQ(run.status, 2) << (words.empty() ? "(none)" : words.front() + " " + words[1]);
        EXPECT_NE(run.err.find("usage: voxtrope-analyse"), std::string::npos) << run.err;
    }
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{"a.wav", "b.wav"}));
}

}  // namespace
}  // namespace voxtrope
