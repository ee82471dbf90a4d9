// The built voxtrope-cli: its options, its lines on standard output and error, its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "messages.h"
#include "speech_file.h"
#include "test_support.h"

namespace voxtrope {
namespace {

// Runs the built program in a temporary folder and checks what it leaves there: its exit status,
// its two output streams and the texts it writes. A test first writes its input files, then calls
// Cli, then reads the results from the same folder. googletest makes a new fixture for each test,
// so no files pass between tests, but the cases of a loop inside one test share the folder and
// later runs meet the texts of earlier ones. Status 0 goes with success, 1 with a file that was
// not converted and 2 with a refused command line.
class CliTest : public ::testing::Test {
protected:
    // Runs voxtrope-cli with the words in the temporary folder.
    test::ProgramRun Cli(const std::vector<std::string>& words, const test::RunOptions& options = {}) {
        // Handing over folder.path() is what lets tests give bare names such as a.bin, which then
        // come back unchanged in the expected lines.
        return test::RunProgram(VOXTROPE_CLI_PATH, words, folder.path(), options);
    }

    // The values 220 and 221 both come out as the note A but differ in fine pitch, so --detune has
    // something to show: @\0 for the first and @\20 for the second. The record of zeros ends the
    // track with a rest. Speech files written beside such a track need three frames too.
    void WriteTrack(const std::string& name) {
        test::WriteBytes(folder.file(name), test::Records({{0x0C5A, 220, 900}, {0x0C5A, 221, 900}, {0, 0, 0}}));
    }

    test::TempFolder folder;
};

// Holds everything after the file name in a success line, so name + kFinished is the whole line.
// The initialiser must keep the messages:: qualifier, because the bare name already means this
// string.
const std::string kFinished = std::string(": ") + messages::kFinished + "\n";

TEST_F(CliTest, ConvertsEachFileAndSaysSo) {
    WriteTrack("a.bin");
    WriteTrack("b.bin");
    const test::ProgramRun run = Cli({"a.bin", "b.bin"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a.bin" + kFinished + "b.bin" + kFinished);
    EXPECT_EQ(run.err, "");
    // Lengths in the text add up to its TOTAL: A%1 is 1, the bare A takes the 2 of L%2 and R%5 is
    // 5, which makes 8. Line ends are CR LF, and the comparison is exact.
    EXPECT_EQ(test::ReadText(folder.file("a.txt")), "9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V15O4A%1AR%5\r\n  ;TOTAL R%8\r\n");
}

TEST_F(CliTest, OptionsReachTheConversion) {
    WriteTrack("a.bin");
    // Expected texts can be checked by adding lengths. With -t 150 both notes are bare and take 2
    // each, so 2 + 2 + 6 gives 10; with -c 2 it is 1 + 1 + 5, giving 7. The leading number follows
    // the source: 9 for the default, 1 for psg, 4 for scc. Short options, long options and the =
    // form are mixed on purpose, so that each way of writing them is parsed.
    struct Case {
        std::vector<std::string> options;
        const char* text;
    } cases[] = {
        {{"--detune"}, "9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V15@\\0O4A%1@\\20AR%5\r\n  ;TOTAL R%8\r\n"},
        {{"-d", "-s", "psg"}, "1 L%2\r\n\r\n1 y0,42y2,5y3,3V15@\\0O4A%1@\\-8AR%5\r\n  ;TOTAL R%8\r\n"},
        {{"--source", "scc"}, "4 @00L%2\r\n\r\n4 y0,42y2,5y3,3V15O4A%1AR%5\r\n  ;TOTAL R%8\r\n"},
        {{"-t", "150", "-v", "20"}, "9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V11O4AAR%6\r\n  ;TOTAL R%10\r\n"},
        {{"--tempo=120/120000", "--correction", "1"}, "9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V15O4AA%1R%5\r\n  ;TOTAL R%8\r\n"},
        {{"-c", "2"}, "9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V15O4A%1A%1R%5\r\n  ;TOTAL R%7\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.options;
        // The file name goes after the options. Every case converts the same a.bin, so a.txt must
        // be replaced by each run for the next comparison to hold.
        words.push_back("a.bin");
        const test::ProgramRun run = Cli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(test::ReadText(folder.file("a.txt")), c.text) << c.options.front();
    }
}

// Note mode: one note per sung note, the tempo said in the text, the same file name.
TEST_F(CliTest, NoteModeWritesOneNotePerSungNote) {
    // Each resize only appends, up to the new total: 3 silent frames, then 12 of the first note
    // (up to 15), 9 of the second (up to 24) and 2 silent ones (up to 26).
    std::vector<test::FrameSpec> frames(3, test::FrameSpec{0, 0, 0});
    frames.resize(15, test::FrameSpec{0x0C5A, 220, 900});
    frames.resize(24, test::FrameSpec{0x0C5A, 247, 700});
    frames.resize(26, test::FrameSpec{0, 0, 0});
    test::WriteBytes(folder.file("sung.bin"), test::Records(frames));
    // At 120 the boundaries at frames 3, 15, 24 and 26 fall on ticks 5, 24, 39 and 42, which gives
    // R%5, A%19, B with the 15 of L%15, and R%3. At 150 a frame is 2 ticks, so the boundaries are
    // 6, 30, 48 and 52 and the lengths 6, 24, 18 and 4. Rounding the boundaries rather than the
    // lengths keeps errors from adding up.
    struct Case {
        std::vector<std::string> options;
        const char* text;
    } cases[] = {
        // 12 frames from frame 3, 9 frames, 2 frames of rest: at 120, frame f starts on tick ⌈1.6 f⌉.
        {{"--notes"}, "9 @15Q0L%15\r\n\r\n9 T120R%5y0,42y2,5y3,3V15O4A%19\r\n9 B\r\n9 R%3\r\n  ;TOTAL R%42\r\n"},
        {{"-n", "-d", "-s", "scc", "-t", "150"},
         "4 @00L%18\r\n\r\n4 T150R%6y0,42y2,5y3,3V15O4@\\-7A%24\r\n4 V12@\\-229B\r\n4 R%4\r\n  ;TOTAL R%52\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.options;
        words.push_back("sung.bin");
        const test::ProgramRun run = Cli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "sung.bin" + kFinished);
        EXPECT_EQ(test::ReadText(folder.file("sung.txt")), c.text) << c.options.front();
    }
}

// Speech mode on a low voice (f0 100-140 Hz, below kLowVoiceBelowHz): two SCC channels unless told,
// one when --channels 1 says so or with a bank; a voice above it keeps one.
TEST_F(CliTest, SpeechModeGivesALowVoiceTwoChannelsUnlessTold) {
    // The 100 Hz rows differ only in what the options say, and the 200 Hz row repeats the first
    // one's options, so the choice there can come only from the pitch.
    struct Case {
        int hz;
        std::vector<std::string> options;
        bool two;
    } cases[] = {
        {100, {"--speech"}, true},
        {100, {"--speech", "--channels", "1"}, false},
        {100, {"--speech", "--channels", "2"}, true},
        {100, {"--speech", "--bank", "32"}, false},
        {200, {"--speech"}, false},
    };
    for (const Case& c : cases) {
        std::vector<speech::SpeechFrame> frames(6);
        for (int k = 0; k < 5; ++k) {
            // Pitch is stored in sixteenths of a hertz: 100 Hz is 1600, and the fifth frame at 140
            // Hz is 2240. The sixth frame keeps its default values.
            frames[k].pitch = static_cast<uint16_t>(16 * (c.hz + 10 * k));
            frames[k].loudness = 600;
            for (int h = 0; h < speech::kHarmonics; ++h) frames[k].harmonics[h] = static_cast<uint16_t>(600 + 100 * h + 200 * k);
        }
        // Six records go with six speech frames, because a pair with different counts is refused.
        test::WriteBytes(folder.file("said.bin"), test::Records(std::vector<test::FrameSpec>(6, {0x0C5A, 220, 900})));
        test::WriteBytes(folder.file("said.speech"), speech::EncodeSpeechFile(frames));
        std::vector<std::string> words = c.options;
        words.push_back("said.bin");
        const test::ProgramRun run = Cli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string text = test::ReadText(folder.file("said.txt"));
        // A line that begins with "5 " means channel 5 is in use. The newline in the search keeps
        // a 5 inside a line from counting.
        EXPECT_EQ(text.find("\n5 ") != std::string::npos, c.two) << c.hz << " Hz, " << c.options.back() << "\n" << text;
    }
}

// Speech mode: the speech file beside the frame file gives one SCC wave a voiced frame (or the
// bank's; with two channels, channel 5 for the upper harmonics too), and each fault of the pair is
// said on standard error.
TEST_F(CliTest, SpeechModeReadsTheSpeechFileBesideTheFrames) {
    std::vector<speech::SpeechFrame> frames(6);
    for (int k = 0; k < 5; ++k) {
        frames[k].pitch = static_cast<uint16_t>(16 * (200 + 10 * k));
        frames[k].loudness = 600;
        // The 200 * k term gives every voiced frame its own harmonics, so the frames do not all
        // hold one identical spectrum.
        for (int h = 0; h < speech::kHarmonics; ++h) frames[k].harmonics[h] = static_cast<uint16_t>(600 + 100 * h + 200 * k);
    }
    test::WriteBytes(folder.file("said.bin"), test::Records(std::vector<test::FrameSpec>(6, {0x0C5A, 220, 900})));
    test::WriteBytes(folder.file("said.speech"), speech::EncodeSpeechFile(frames));
    auto waves = [](const std::string& text) {  // definition lines, "@Wn=" at a line's start
        size_t count = 0;
        // The search resumes at at + 1; from at itself it would find the same definition for ever.
        for (size_t at = text.find("\n@W"); at != std::string::npos; at = text.find("\n@W", at + 1)) ++count;
        return count;
    };
    // Only the first element spells out its type, since the element type of the list cannot be
    // deduced from nested braces.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--speech"}, {"--speech", "--bank", "32"}, {"--speech", "--channels", "2"}}) {
        std::vector<std::string> words = options;
        words.push_back("said.bin");
        const test::ProgramRun run = Cli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "said.bin" + kFinished);
        const std::string text = test::ReadText(folder.file("said.txt"));
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(text.rfind("4 ", 0), 0u) << text;  // the SCC's channel
        EXPECT_GE(waves(text), 1u) << text;
        const bool two = options.back() == "2";
        EXPECT_LE(waves(text), two ? 10u : 5u) << text;  // at most one a voiced frame and channel
        EXPECT_EQ(text.find("\n5 ") != std::string::npos, two) << text;
    }

    // Four records against six speech frames make the pair disagree in length.
    test::WriteBytes(folder.file("short.bin"), test::Records(std::vector<test::FrameSpec>(4, {0x0C5A, 220, 900})));
    test::WriteBytes(folder.file("short.speech"), speech::EncodeSpeechFile(frames));
    // No alone.speech is written, so the frame file is good and the fault lies in its partner.
    test::WriteBytes(folder.file("alone.bin"), test::Records(std::vector<test::FrameSpec>(6, {0x0C5A, 220, 900})));
    test::WriteBytes(folder.file("odd.bin"), test::Records(std::vector<test::FrameSpec>(6, {0x0C5A, 220, 900})));
    // The name is right but the content begins with the RIFF tag, so the refusal has to come from
    // reading the bytes.
    test::WriteBytes(folder.file("odd.speech"), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        const char* file;
        std::string err;
    } cases[] = {
        {"alone.bin", std::string("alone.bin: 音声ファイル (.speech): ") + messages::kFileNotFound + "\n"},
        {"short.bin", "short.bin: 音声ファイル (.speech) とフレームファイルのフレーム数が違います\n"},
        {"odd.bin", "odd.bin: 音声ファイル (.speech) ではありません\n"},
        {"missing.bin", std::string("missing.bin: ") + messages::kFileNotFound + "\n"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Cli({"--speech", c.file});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.out, "") << c.file;
        EXPECT_EQ(run.err, c.err) << c.file;
    }
}

TEST_F(CliTest, MessagesGoToStandardErrorAndTheStatusIsOne) {
    // good.bin can be converted, so in the rows that name it the option value alone causes the
    // failure.
    WriteTrack("good.bin");
    test::WriteBytes(folder.file("empty.bin"), {});
    // These option values are reported under the file's name with status 1, not as usage errors
    // with status 2. --unit 30 belongs here because 30 is one of the accepted units but does not
    // suit this file, and the message names 60; --unit 45 is refused before any file is
    // considered.
    struct Case {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"--tempo", "-5", "good.bin"}, std::string("good.bin: ") + messages::kTempoRange + "\n"},
        {{"--tempo", "120/", "good.bin"}, std::string("good.bin: ") + messages::kMeasuredTempo + "\n"},
        {{"--volume", "", "good.bin"}, std::string("good.bin: ") + messages::kVolumeRange + "\n"},
        {{"--correction", "-1", "good.bin"}, std::string("good.bin: ") + messages::kCorrectionRange + "\n"},
        {{"good.txt"}, std::string("good.txt: ") + messages::kNotBinFile + "\n"},
        {{"missing.bin"}, std::string("missing.bin: ") + messages::kFileNotFound + "\n"},
        {{"empty.bin"}, std::string("empty.bin: ") + messages::kNoData + "\n"},
        {{"--notes", "empty.bin"}, std::string("empty.bin: ") + messages::kNoData + "\n"},
        {{"--notes", "missing.bin"}, std::string("missing.bin: ") + messages::kFileNotFound + "\n"},
        {{"--notes", "--unit", "30", "good.bin"},
         std::string("good.bin: ") + messages::kWrongUnitBefore + "60" + messages::kWrongUnitAfter + "\n"},
        {{"-u", "30", "good.bin"},
         std::string("good.bin: ") + messages::kWrongUnitBefore + "60" + messages::kWrongUnitAfter + "\n"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Cli(c.words);
        EXPECT_EQ(run.status, 1) << c.words.front();
        EXPECT_EQ(run.out, "") << c.words.front();
        EXPECT_EQ(run.err, c.err) << c.words.front();
    }
}

// However the text's name leads to the frame file (or to the speech file), voxtrope-cli refuses to
// replace its input, in every mode and for every source, and says so as the other programs do; the
// next file is converted.
TEST_F(CliTest, NoTextReplacesItsOwnInput) {
    WriteTrack("song.bin");
    WriteTrack("next.bin");
    // Three speech frames match the three records of WriteTrack, so in speech mode the pair has no
    // difference in length to report instead.
    std::vector<speech::SpeechFrame> frames(3);
    frames[0].pitch = 16 * 220;
    frames[0].loudness = 600;
    test::WriteBytes(folder.file("song.speech"), speech::EncodeSpeechFile(frames));
    // Both inputs are remembered before the first run, to show afterwards that neither has
    // changed.
    const std::string song = test::ReadText(folder.file("song.bin")), said = test::ReadText(folder.file("song.speech"));
    struct Case {
        const char* leadsTo;  // where song.txt leads
        std::vector<std::string> options;
    } cases[] = {
        {"song.bin", {}},
        {"song.bin", {"--source", "psg"}},
        {"song.bin", {"--source", "scc", "--detune"}},
        {"song.bin", {"--notes"}},
        {"song.bin", {"--notes", "--source", "scc"}},
        {"song.bin", {"--speech"}},
        {"song.speech", {"--speech"}},
    };
    for (const Case& c : cases) {
        // A symbolic link has a target to follow, while a hard link is simply a second name of the
        // same file, so comparing paths would not reveal it.
        for (const bool hard : {false, true}) {
            // Removing song.txt takes away only the link, not the input it leads to. It has to go
            // first, since creating a link throws when the name already exists; on the first pass
            // there is nothing to remove, which is no error.
            std::filesystem::remove(folder.file("song.txt"));
            if (hard) {
                std::filesystem::create_hard_link(folder.file(c.leadsTo), folder.file("song.txt"));
            } else {
                // The target is a bare name, which a symbolic link resolves from the folder that
                // holds the link.
                std::filesystem::create_symlink(c.leadsTo, folder.file("song.txt"));
            }
            std::vector<std::string> words = c.options;
            words.insert(words.end(), {"song.bin", "next.bin"});
            if (c.options == std::vector<std::string>{"--speech"}) words.pop_back();  // next.bin has no speech file
            const test::ProgramRun run = Cli(words);
            const std::string shown = std::string(c.leadsTo) + (hard ? " (hard)" : "") + " " + testing::PrintToString(c.options);
            EXPECT_EQ(run.status, 1) << shown;
            EXPECT_EQ(run.err, std::string("song.bin: ") + messages::kOutputIsInput + "\n") << shown;
            // When next.bin was given, its success line must appear although the status is 1
            // because of song.bin.
            EXPECT_EQ(run.out, words.back() == "next.bin" ? "next.bin" + kFinished : "") << shown;
            EXPECT_EQ(test::ReadText(folder.file("song.bin")), song) << shown;
            EXPECT_EQ(test::ReadText(folder.file("song.speech")), said) << shown;
        }
    }
}

TEST_F(CliTest, OneFailureAmongSeveralFilesStillConvertsTheOthers) {
    WriteTrack("a.bin");
    WriteTrack("c.bin");
    // The failing file stands in the middle, so c.bin is reached only if the run goes on. Its
    // success line repeats the name with the blanks as given, while the text goes to c.txt.
    const test::ProgramRun run = Cli({"a.bin", "missing.bin", "c.bin  "});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "a.bin" + kFinished + "c.bin  " + kFinished);
    EXPECT_EQ(run.err, std::string("missing.bin: ") + messages::kFileNotFound + "\n");
    EXPECT_NE(test::ReadText(folder.file("c.txt")), "");  // trailing blanks are removed from the path
}

TEST_F(CliTest, AReadTheSystemFailsIsAReadError) {
    WriteTrack("fail-read.bin");
    // good.bin goes through the same preloaded library, which shows that the fault is confined to
    // the other file.
    WriteTrack("good.bin");
    // verify_asan_link_order: under AddressSanitizer the preloaded library comes first.
    const test::ProgramRun run = Cli({"fail-read.bin", "good.bin"},
                                     {.environment = {std::string("LD_PRELOAD=") + VOXTROPE_FAULT_PRELOAD,
                                                      "ASAN_OPTIONS=verify_asan_link_order=0"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("fail-read.bin: ") + messages::kReadError + "\n");
    EXPECT_EQ(run.out, "good.bin" + kFinished);  // the next file converts as usual
    EXPECT_FALSE(std::filesystem::exists(folder.file("fail-read.txt")));
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // a.bin exists and can be converted, so a missing a.txt shows that the refusal came before any
    // conversion.
    WriteTrack("a.bin");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "a.bin"},
        {"--source", "opl", "a.bin"},
        {"--unit", "45", "a.bin"},
        {"--unit", "x", "a.bin"},
        {"--tempo"},
        {"--bank", "64", "a.bin"},             // a bank is for speech texts
        {"--speech", "--bank", "50", "a.bin"},  // 32, 64 or 128
        {"--channels", "2", "a.bin"},          // channels are for speech texts
        {"--speech", "--channels", "3", "a.bin"},
        {"--speech", "--channels", "2", "--bank", "32", "a.bin"},  // two channels take a wave every frame
    };
    for (const auto& words : cases) {
        const test::ProgramRun run = Cli(words);
        // front() on an empty vector is undefined, hence the separate label for the case without
        // words.
        EXPECT_EQ(run.status, 2) << (words.empty() ? "(none)" : words.front());
        EXPECT_NE(run.err.find("usage: voxtrope-cli"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder.file("a.txt")));
    }
}

TEST_F(CliTest, HelpAndVersion) {
    test::ProgramRun run = Cli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "voxtrope-cli 1.0.0.1\n");
    run = Cli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--tempo"), std::string::npos);
}

}  // namespace
}  // namespace voxtrope
