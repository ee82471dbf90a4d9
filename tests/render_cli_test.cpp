// The built voxtrope-render: the WAV file next to each text and the others on request (VGM, MIDI,
// pictures), the per-file lines and exit status, texts that are not the converter's, and a tempo
// out of range, and a project (a song of takes) rendered as its text. What the MIDI file holds is read
// by mido in render_midi_test.py.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "conversion.h"
#include "frame_file_job.h"
#include "messages.h"
#include "mml_reader.h"
#include "midi_writer.h"
#include "song_exports.h"
#include "song_text.h"
#include "sung_frames.h"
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
    // A text that says its tempo plays at it, whatever --tempo says: 96 ticks at 240.
    test::WriteText(folder.file("notes.txt"), "9 @15Q0L%2\r\n\r\n9 T240V15O4A%94R%2\r\n  ;TOTAL R%96\r\n");
    for (const char* tempo : {"120", "75"}) {
        const test::ProgramRun own = Render({"--tempo", tempo, "--rate", "8000", "notes.txt"});
        EXPECT_EQ(own.status, 0) << own.err;
        EXPECT_EQ(test::ReadText(folder.file("notes.render.wav")).size(), 44u + 2 * 4000) << tempo;
    }
    std::filesystem::remove(folder.file("notes.txt"));
    std::filesystem::remove(folder.file("notes.render.wav"));

    // --vgm also writes voice.vgm; --plot the piano roll voice.svg; --midi voice.mid.
    const test::ProgramRun more = Render({"--vgm", "--plot", "--midi", "voice.txt"});
    EXPECT_EQ(more.status, 0) << more.err;
    EXPECT_EQ(more.out, "voice.txt" + kDone);
    EXPECT_EQ(test::ReadText(folder.file("voice.vgm")).substr(0, 4), "Vgm ");
    EXPECT_EQ(test::ReadText(folder.file("voice.svg")).substr(0, 4), "<svg");
    EXPECT_EQ(test::ReadText(folder.file("voice.mid")).substr(0, 4), "MThd");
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
        {{"--tempo", "75", "--plot", "--png", "--midi", "year.txt"}, "year.txt: 曲が長過ぎます (1時間まで)\n"},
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

// A hand-edited text with blanks between its commands plays; the reader's detail of a refused one
// follows the locale as the usage texts do (it was English under LANG=ja_JP), and the rest of the
// line stays as it was.
TEST_F(RenderCliTest, BlanksPlayAndTheReadersDetailFollowsTheLocale) {
    test::WriteText(folder.file("spaced.txt"), "9 @15Q0L%2\r\n\r\n9 V15 O4 A%94 \r\n  ;TOTAL R%94\r\n");
    test::WriteText(folder.file("split.txt"), "9 @15Q0L%2\r\n\r\n9 V1 5O4A%94\r\n  ;TOTAL R%94\r\n");
    const test::ProgramRun spaced = Render({"spaced.txt"});
    EXPECT_EQ(spaced.status, 0) << spaced.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("spaced.render.wav")));
    const struct {
        std::vector<std::string> environment;
        std::string err;
    } cases[] = {
        {{}, "split.txt: MMLとして読めません: line 3, column 6: unknown command '5'\n"},
        {{"LANG=en_GB.UTF-8"}, "split.txt: MMLとして読めません: line 3, column 6: unknown command '5'\n"},
        {{"LC_ALL=ja_JP.UTF-8"}, "split.txt: MMLとして読めません: 3行目、6桁目: 知らないコマンド '5' です\n"},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, "split.txt: MMLとして読めません: 3行目、6桁目: 知らないコマンド '5' です\n"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run = test::RunProgram(VOXTROPE_RENDER_PATH, {"split.txt"}, folder.path(), {c.environment});
        EXPECT_EQ(run.status, 1) << testing::PrintToString(c.environment);
        EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.environment);
    }
}

TEST_F(RenderCliTest, NoOutputReplacesAnInputHoweverItsNameLeadsThere) {
    // Each output name in turn made a link to the text or to its frame file: the render refuses,
    // and both inputs keep their bytes (the text was once replaced by VGM bytes, 終了しました).
    const std::string frames(32, '\x01');
    struct Case {
        const char* output;
        const char* leadsTo;
        bool hardLink;
    } cases[] = {
        {"song.render.wav", "song.txt", false},
        {"song.vgm", "song.txt", false},
        {"song.svg", "song.txt", false},
        {"song.png", "song.txt", false},
        {"song.vgm", "song.bin", false},
        {"song.svg", "song.txt", true},
        {"song.mid", "song.txt", false},
        {"song.mid", "song.bin", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        test::WriteText(folder.file("song.txt"), kText);
        test::WriteText(folder.file("song.bin"), frames);
        if (c.hardLink) {
            ASSERT_EQ(::link(folder.file(c.leadsTo).c_str(), folder.file(c.output).c_str()), 0);
        } else {
            ASSERT_EQ(::symlink(c.leadsTo, folder.file(c.output).c_str()), 0);
        }
        const test::ProgramRun run = Render({"--vgm", "--plot", "--png", "--midi", "song.txt"});
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_EQ(run.err, std::string("song.txt: ") + messages::kOutputIsInput + "\n") << c.output;
        EXPECT_EQ(test::ReadText(folder.file("song.txt")), kText) << c.output;
        EXPECT_EQ(test::ReadText(folder.file("song.bin")), frames) << c.output;
    }
}

TEST_F(RenderCliTest, MemoryStaysSmallHoweverLongTheSongOrTheText) {
    // One note of an hour (the longest played) in 64 bytes: its sound once stood twice in memory,
    // 1 GB at 44.1 kHz, and std::bad_alloc ended the program where memory was short. Now it goes to
    // the file a second at a time.
    test::WriteText(folder.file("hour.txt"), "9 @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O4A%345600\r\n  ;TOTAL R%345600\r\n");
    const test::ProgramRun hour = Render({"--rate", "8000", "--midi", "hour.txt"});
    EXPECT_EQ(hour.status, 0) << hour.err;
    EXPECT_EQ(std::filesystem::file_size(folder.file("hour.render.wav")), 44u + 2u * 8000 * 3600);
    EXPECT_LT(std::filesystem::file_size(folder.file("hour.mid")), 100u);  // one note, its length one delta
    // 15 MiB of one-letter notes: once read into 45 bytes a letter (700 MB) before the length was
    // checked; now refused once a channel passes an hour.
    std::string letters = "9 @15Q0L%2\r\n\r\n9 V15O4";
    letters.append(15u << 20, 'C');
    test::WriteText(folder.file("letters.txt"), letters + "\r\n  ;TOTAL R%31457280\r\n");
    const test::ProgramRun text = Render({"letters.txt"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err, "letters.txt: 曲が長過ぎます (1時間まで)\n");
    if (!test::kAddressSanitizer) {
        // The sound of the hour alone would be 115 MB as floats; the text is 15 MiB, read twice.
        EXPECT_LT(hour.peakKilobytes, 64 * 1024);
        EXPECT_LT(text.peakKilobytes, 96 * 1024);
    }
}

TEST_F(RenderCliTest, APictureOfTooManyPixelsIsRefusedAndTheSvgStillWritten) {
    // 11 minutes over the whole keyboard: 66,050 × 1,010 pixels, within the side limit, over the
    // area limit (it once drew 2.4 GB for a 73-byte text).
    test::WriteText(folder.file("wide.txt"),
                    "9 @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O0C%31680O8B%31680\r\n  ;TOTAL R%63360\r\n");
    const test::ProgramRun run = Render({"--rate", "8000", "--plot", "--png", "wide.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "wide.txt: 画像が大き過ぎます\n");
    EXPECT_EQ(test::FolderEntries(folder.path()),
              (std::vector<std::string>{"wide.render.wav", "wide.svg", "wide.txt"}));
}

// Two FM channels share the YM2413's one user instrument: the VGM holds them where their timbres
// agree, and says why not where they differ. The MIDI file holds any channels, each on its own
// track: it is written all the same.
TEST_F(RenderCliTest, TwoFmChannelsGoIntoTheVgmWhereTheirTimbresAgree) {
    const struct Case {
        const char* second;  // the second channel's timbre
        int status;
        const char* err;
        bool vgm;
    } cases[] = {
        {"y0,33y2,20y3,0", 0, "", true},
        {"y0,33y2,21y3,0", 1, "duet.txt: VGMファイルの YM2413 のユーザー音色は1つです (9 と a は別の音色です)\n", false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : test::FolderEntries(folder.path())) std::filesystem::remove(folder.file(name));
        test::WriteText(folder.file("duet.txt"), std::string("9 @15Q0L%2\r\na @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O4A%96\r\na ") +
                                                     c.second + "V15O5C%96\r\n  ;TOTAL R%96\r\n  ;TOTAL R%96\r\n");
        const test::ProgramRun run = Render({"--vgm", "--plot", "--midi", "duet.txt"});
        EXPECT_EQ(run.status, c.status) << c.second;
        EXPECT_EQ(run.err, c.err);
        std::vector<std::string> made{"duet.mid", "duet.render.wav", "duet.svg", "duet.txt"};
        if (c.vgm) made.push_back("duet.vgm");
        EXPECT_EQ(test::FolderEntries(folder.path()), made) << c.second;
    }
}

TEST_F(RenderCliTest, AProjectRendersAsTheTextOfItsSong) {
    std::vector<FrameRecord> low = studio::SungFrames();
    for (FrameRecord& f : low) f.frequencyWord = static_cast<uint16_t>(f.frequencyWord / 2);
    test::WriteBytes(folder.file("lead.bin"), test::Records(studio::SungFrames()));
    test::WriteBytes(folder.file("bass.bin"), test::Records(low));
    const std::string song = "voxtrope-project 2\ntake lead\nsource lead.bin\nchannel fm 1\n"
                             "take bass\nsource bass.bin\nchip psg\nchannel psg 1\ntranspose -12\noffset 30\n"
                             "take harmony\nsource lead.bin\nchip scc\nmode frames\nchannel scc 3\nvolume-scale 60\n";
    test::WriteText(folder.file("song.vxproj"), song);
    const test::ProgramRun run = Render({"--vgm", "--midi", "song.vxproj"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "song.vxproj" + kDone);
    EXPECT_EQ(test::ReadText(folder.file("song.vxproj")), song) << "a project is only read";
    // The files a text gives, named after the project, each what its song's text gives.
    studio::Song read;
    ASSERT_EQ(studio::ReadSong(song, read).fault, studio::ProjectFault::None);
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    std::string text;
    std::vector<std::string> letters;
    ASSERT_FALSE(studio::SongText(read, folder.file("song.vxproj"), tables, *workspace, text, letters));
    test::WriteText(folder.file("text.txt"), text);
    const test::ProgramRun asText = Render({"--vgm", "--midi", "text.txt"});
    EXPECT_EQ(asText.status, 0) << asText.err;
    for (const char* ending : {".render.wav", ".vgm"}) {
        const std::string made = test::ReadText(folder.file(std::string("song") + ending));
        EXPECT_GT(made.size(), 100u) << ending;
        EXPECT_EQ(made, test::ReadText(folder.file(std::string("text") + ending))) << ending;
    }
    // Its MIDI file has a track a take where the text's has one a channel (song_exports_test.cpp).
    playback::MmlScore score;
    ASSERT_FALSE(playback::ReadMml(text, score));
    playback::PlaybackError error;
    const std::vector<uint8_t> midi = playback::EncodeMidi(score, score.tempo, studio::SongParts(read, letters), error);
    ASSERT_FALSE(error);
    EXPECT_EQ(test::ReadText(folder.file("song.mid")), std::string(midi.begin(), midi.end()));

    // A project that cannot be made is one line of its own, naming the fault and its line or the take.
    const struct Case {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"six.vxproj", "voxtrope-project 2\ntake lead\nsource lead.bin\nchannel fm 6\n",
         "4行目のチャンネル fm 6 はその音源にありません (fm 1-5、scc 1-5、psg 1-3)"},
        {"gone.vxproj", "voxtrope-project 2\ntake lead\nsource lead.bin\ntake gone\nsource gone.bin\nchannel fm 2\nchip fm\n"
                        "timbre 2081\n",
         "6行目の FM テイク gone には YM2413 のただ一つのユーザー音色が必要ですが、上の FM テイクが別の音色で使っています"},
        {"missing.vxproj", "voxtrope-project 2\ntake lead\nsource lead.bin\ntake gone\nsource gone.bin\nchip psg\n",
         "テイク gone (gone.bin): " + std::string(ErrorText(FileError::NotFound))},
        {"twice.vxproj", "voxtrope-project 2\ntake a\nsource lead.bin\ntake b\nsource bass.bin\n",
         "4行目でチャンネル 9 (FM 1) に二つ目のテイクが置かれています"},
        {"text.VXPROJ", "9 @15Q0L%2\r\n", "Voxtrope のプロジェクトではありません"},
    };
    for (const Case& c : cases) {
        test::WriteText(folder.file(c.name), c.text);
        const test::ProgramRun refused = Render({c.name, "song.vxproj"});
        EXPECT_EQ(refused.status, 1) << c.name;
        EXPECT_EQ(refused.err, std::string(c.name) + ": " + c.line + "\n") << c.name;
        EXPECT_EQ(refused.out, "song.vxproj" + kDone) << c.name;
        EXPECT_EQ(test::ReadText(folder.file(c.name)), c.text) << c.name;
    }
}

}  // namespace
}  // namespace voxtrope
