// The built voxtrope-render: the WAV file next to each text, the per-file lines and exit status,
// texts that are not the converter's, and a tempo out of range.
#include <gtest/gtest.h>

#include "messages.h"
#include "test_support.h"

namespace voxtrope {
namespace {

const std::string kDone = std::string(": ") + messages::kFinished + "\n";
const std::string kText = "9 @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O4A%94R%2\r\n  ;TOTAL R%96\r\n";

class RenderCliTest : public ::testing::Test {
protected:
    test::ProgramRun Render(const std::vector<std::string>& words) {
        return test::RunProgram(VOXTROPE_RENDER_PATH, words, folder.path());
    }
    test::TempFolder folder;
};

TEST_F(RenderCliTest, WritesAWavNextToEachText) {
    test::WriteText(folder.file("voice.txt"), kText);
    test::WriteText(folder.file("other.TXT"), kText);
    test::WriteText(folder.file("plain"), kText);
    const test::ProgramRun run = Render({"voice.txt", "other.TXT", "plain"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "voice.txt" + kDone + "other.TXT" + kDone + "plain" + kDone);
    // One second at 120 (96 ticks), 16-bit mono at 44.1 kHz; the recording voice.wav is never touched.
    EXPECT_EQ(test::ReadText(folder.file("voice.render.wav")).size(), 44u + 2 * 44100);
    EXPECT_EQ(test::FolderEntries(folder.path()),
              (std::vector<std::string>{"other.TXT", "other.render.wav", "plain", "plain.render.wav", "voice.render.wav",
                                        "voice.txt"}));
    // --rate and --tempo: half a second at 240 and 8 kHz.
    const test::ProgramRun fast = Render({"--tempo", "240/241000", "--rate", "8000", "voice.txt"});
    EXPECT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(test::ReadText(folder.file("voice.render.wav")).size(), 44u + 2 * 4000);

    // --vgm also writes voice.vgm; --plot the piano roll voice.svg.
    const test::ProgramRun more = Render({"--vgm", "--plot", "voice.txt"});
    EXPECT_EQ(more.status, 0) << more.err;
    EXPECT_EQ(test::ReadText(folder.file("voice.vgm")).substr(0, 4), "Vgm ");
    EXPECT_EQ(test::ReadText(folder.file("voice.svg")).substr(0, 4), "<svg");
}

TEST_F(RenderCliTest, TextsThatAreNotOursAreRefusedAndWriteNothing) {
    test::WriteText(folder.file("bad.txt"), "9 @15Q0L%2\r\n\r\n9 V15O4A%94Q\r\n  ;TOTAL R%94\r\n");
    test::WriteText(folder.file("short.txt"), "9 @15Q0L%2\r\n\r\n9 V15O4A%94\r\n  ;TOTAL R%96\r\n");
    test::WriteText(folder.file("cut.txt"), "9 @15Q0L%2\r\n\r\n9 V15O4A%94");
    test::WriteText(folder.file("good.txt"), kText);
    // A year of rests at tempo 75 (within every number's range): its sound would not fit in
    // memory, and the program ended by std::bad_alloc.
    std::string year = "9 @15Q0L%2\r\n\r\n9 V15O4A%96";
    for (int i = 0; i < 2000; ++i) year += "R%1000000";
    test::WriteText(folder.file("year.txt"), year + "\r\n  ;TOTAL R%2000000096\r\n");
    struct Case {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"bad.txt"}, "bad.txt: MMLとして読めません: line 3, column 12: unknown command 'Q'\n"},
        {{"short.txt"}, "short.txt: MMLとして読めません: line 4: channel 9 adds up to 94 ticks, not its total 96\n"},
        {{"cut.txt"}, "cut.txt: MMLとして読めません: line 3: the text ends without a line end\n"},
        {{"missing.txt"}, std::string("missing.txt: ") + messages::kFileNotFound + "\n"},
        {{"--tempo", "60", "good.txt"}, std::string("good.txt: ") + messages::kTempoRange + "\n"},
        {{"--tempo", "75", "--plot", "--png", "year.txt"}, "year.txt: 曲が長過ぎます (1時間まで)\n"},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = Render(c.words);
        EXPECT_EQ(run.status, 1) << c.words.back();
        EXPECT_EQ(run.out, "") << c.words.back();
        EXPECT_EQ(run.err, c.err) << c.words.back();
    }
    EXPECT_EQ(test::FolderEntries(folder.path()),
              (std::vector<std::string>{"bad.txt", "cut.txt", "good.txt", "short.txt", "year.txt"}));
    const test::ProgramRun usage = Render({"--rate", "4000", "good.txt"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: voxtrope-render"), std::string::npos);
}

}  // namespace
}  // namespace voxtrope
