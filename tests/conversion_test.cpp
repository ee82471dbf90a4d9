// Whole conversions on real files: every outcome of one press of the convert button.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "conversion.h"
#include "messages.h"
#include "output_path.h"
#include "platform_signals.h"
#include "test_support.h"

namespace voxtrope {
namespace {

using test::FrameSpec;

// Runs whole conversions on real files in a temporary folder and compares the returned message,
// the text written and the files left behind. A test writes the frame file, changes the fields it
// is about, calls Convert() and reads track.txt back. Convert() turns the fields into settings,
// validates them, and starts the run when validation returned an empty message. The workspace and
// the remembered frame unit last through one test, so a second Convert() starts from what the
// first one left. A separate helper forks a child process to make a save fail half way.
class ConversionTest : public ::testing::Test {
protected:
    // These values pass every settings check, so a test changes just the field it is about. The
    // frame unit is not set here and keeps the default of SettingsFields.
    ConversionTest() {
        fields.tempo = "120";
        fields.volume = "100";
        fields.correction = "0";
        fields.path = folder.file("track.bin");
    }

    // One press of the convert button: the checks, then the run when they pass.
    std::string Convert() {
        // Built anew on each call, so changes a test makes to the fields between two calls take
        // effect.
        const ConversionSettings settings = SettingsFromFields(fields);
        std::string message = ValidateSettings(settings, remembered);
        if (message.empty()) message = RunConversion(settings, remembered, *workspace);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_EQ(workspace->pool.count, 0) << "the pool must be empty after every run";
        return message;
    }

    // Tied to track.txt; a test that converts another input has to look for that input's own text.
    std::string Output() const { return test::ReadText(folder.file("track.txt")); }
    bool OutputExists() const { return std::filesystem::exists(folder.file("track.txt")); }

    // Declared first and so destroyed last, after the members that were set up from its paths.
    test::TempFolder folder;
    std::unique_ptr<Workspace> workspace = test::NewWorkspace();
    // Written by a run and read by the next one, when that one gives no unit of its own.
    RememberedSettings remembered;
    SettingsFields fields;
};

TEST_F(ConversionTest, WritesTheTextNextToTheInput) {
    // Two equal sounding frames, then a silent one.
    test::WriteBytes(fields.path, test::Records({{0x0C5A, 220, 900}, {0x0C5A, 220, 900}, {0, 0, 0}}));
    EXPECT_EQ(Convert(), "");
    // With 192 ticks to the whole note, tempo 120 makes 96 ticks a second, or 1.6 for a 1/60 s
    // frame. The two sounding frames end at tick 3.2: A%1 and an A of the default length %2 make
    // 3. R%5 then fills the line up to its five frames, 8 ticks.
    EXPECT_EQ(Output(),
              "9 @15Q0L%2\r\n"
              "\r\n"
              "9 y0,42y2,5y3,3V15O4A%1AR%5\r\n"
              "  ;TOTAL R%8\r\n");
    // The exact listing also shows that no temporary file stays behind.
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{"track.bin", "track.txt"}));
}

TEST_F(ConversionTest, EveryFailureEndsWithItsMessageAndTouchesNoOutput) {
    // A valid frame file, so that in the rows using it the setting or the unit is the sole reason
    // to fail.
    test::WriteBytes(folder.file("track.bin"), test::Records({{0, 220, 1}}));
    // One byte short of a single 16-byte record.
    test::WriteBytes(folder.file("short.bin"), std::vector<uint8_t>(15, 1));
    // 18001 records of 16 bytes, one more than a run takes.
    test::WriteBytes(folder.file("long.bin"), std::vector<uint8_t>(288016, 0));
    // A folder whose name ends in .bin passes the check of the name and fails when it is opened.
    std::filesystem::create_directory(folder.path() / "taken.bin");

    struct Case {
        const char* what;
        std::string path;
        std::string tempo, volume, correction;
        FrameUnit unit;
        std::string message;
    } cases[] = {
        {"check 1", folder.file("track.bin"), "74", "100", "0", 60, messages::kTempoRange},
        {"check 2", folder.file("track.bin"), "120/125001", "100", "0", 60, messages::kMeasuredTempo},
        {"check 3", folder.file("track.bin"), "120", "19", "0", 60, messages::kVolumeRange},
        {"check 4", folder.file("track.bin"), "120", "100", "192", 60, messages::kCorrectionRange},
        {"check 5", folder.file("track.bi"), "120", "100", "0", 60, messages::kNotBinFile},
        {"no such file", folder.file("missing.bin"), "120", "100", "0", 60, messages::kFileNotFound},
        {"no such folder", folder.file("gone/track.bin"), "120", "100", "0", 60, messages::kCannotOpen},
        {"input is a folder", folder.file("taken.bin"), "120", "100", "0", 60, messages::kCannotOpen},
        {"path through a file", folder.file("track.bin/x.bin"), "120", "100", "0", 60, messages::kCannotOpen},
        {"fewer than 16 bytes", folder.file("short.bin"), "120", "100", "0", 60, messages::kNoData},
        {"more than 18000 frames", folder.file("long.bin"), "120", "100", "0", 60, messages::kTooMuchData},
        {"unit 1/30 s", folder.file("track.bin"), "120", "100", "0", 30,
         std::string(messages::kWrongUnitBefore) + "60" + messages::kWrongUnitAfter},
    };
    // Every varied field is set in every row, so nothing carries over from the row before.
    for (const Case& c : cases) {
        fields.path = c.path;
        fields.tempo = c.tempo;
        fields.volume = c.volume;
        fields.correction = c.correction;
        fields.frameUnit = c.unit;
        EXPECT_EQ(Convert(), c.message) << c.what;
    }
    // Just the four inputs: no row left a text or a temporary file.
    EXPECT_EQ(test::FolderEntries(folder.path()),
              (std::vector<std::string>{"long.bin", "short.bin", "taken.bin", "track.bin"}));
}

TEST_F(ConversionTest, OutputNameTakenByAFolderCannotBeCreated) {
    test::WriteBytes(fields.path, test::Records({{0, 220, 1}}));
    std::filesystem::create_directory(folder.file("track.txt"));
    EXPECT_EQ(Convert(), messages::kCannotCreate);
    // Nothing may be saved into the folder that holds the name, and the next line shows nothing
    // was left beside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("track.txt")));
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{"track.bin", "track.txt"}));
}

TEST_F(ConversionTest, AFileBeyond2GiBIsTooLarge) {
    test::WriteBytes(fields.path, {});
    // 1 << 31 is 2147483648 bytes, one more than a signed 32-bit size can hold. ASSERT, because a
    // file left empty would fail for having no data instead.
    ASSERT_EQ(::truncate(fields.path.c_str(), off_t{1} << 31), 0);  // sparse: takes no room
    EXPECT_EQ(Convert(), messages::kTooMuchData);
    EXPECT_FALSE(OutputExists());
}

TEST_F(ConversionTest, FrameCountBoundaries) {
    struct Case {
        size_t bytes;
        // The expected message; empty where the conversion succeeds.
        std::string message;
        // Lines of notes expected in the text, at five frames a line: 18000 / 5 = 3600, and a
        // single frame still takes a line.
        size_t bodyLines;
    } cases[] = {
        {15, messages::kNoData, 0},
        {16, "", 1},
        {288000, "", 3600},
        {288015, "", 3600},  // the partial record is ignored
        {288016, messages::kTooMuchData, 0},
    };
    for (const Case& c : cases) {
        // A refused row writes nothing, so without this the lines of the row before would be
        // counted.
        std::filesystem::remove(folder.file("track.txt"));
        // The division drops the remainder: 288015 / 16 gives 18000 whole records, and 15 / 16
        // gives none.
        std::vector<uint8_t> bytes = test::Records(std::vector<FrameSpec>(c.bytes / 16, FrameSpec{0, 220, 100}));
        // Appends the partial record, up to 15 bytes that are not zero and would show if they were
        // read as a frame.
        bytes.resize(c.bytes, 0xFF);
        test::WriteBytes(fields.path, bytes);
        EXPECT_EQ(Convert(), c.message) << c.bytes;
        const std::string text = Output();
        size_t lines = 0;
        // The header line opens the text with no line break before it, so it is not counted; the
        // total line starts with blanks and does not match either.
        for (size_t at = text.find("\r\n9 "); at != std::string::npos; at = text.find("\r\n9 ", at + 1)) ++lines;
        EXPECT_EQ(lines, c.bodyLines) << c.bytes;
    }
}

TEST_F(ConversionTest, ALoadFailureSpeaksBeforeTheFrameUnit) {
    // Two faults at once, too few bytes and a refused unit; the message tells which is looked at
    // first.
    test::WriteBytes(fields.path, std::vector<uint8_t>(15, 0));
    fields.frameUnit = 30;
    EXPECT_EQ(Convert(), messages::kNoData);
    fields.path = folder.file("missing.bin");
    EXPECT_EQ(Convert(), messages::kFileNotFound);
}

TEST_F(ConversionTest, RemembersTheFrameUnitForRunsWithoutOne) {
    test::WriteBytes(fields.path, test::Records({{0, 220, 1}}));
    fields.frameUnit = 0;  // nothing remembered yet
    EXPECT_EQ(Convert(), std::string(messages::kWrongUnitBefore) + "60" + messages::kWrongUnitAfter);
    fields.frameUnit = 60;
    EXPECT_EQ(Convert(), "");
    // The unit of a successful run is what the next run, with 0 in its field, falls back on.
    EXPECT_EQ(remembered.frameUnit, 60);
    fields.frameUnit = 0;
    EXPECT_EQ(Convert(), "");
}

TEST_F(ConversionTest, PathWithTrailingBlanksLoadsAndNamesWithoutThem) {
    test::WriteBytes(fields.path, test::Records({{0, 220, 1}}));
    // The extension check has to see past the blanks too, or the name would not count as a .bin
    // file.
    fields.path += "  \t";
    EXPECT_EQ(Convert(), "");
    EXPECT_TRUE(OutputExists());
}

TEST_F(ConversionTest, PathWithALeadingBlankKeepsIt) {
    // The blank leads the whole path only when the path is relative, so the test works from inside
    // the folder.
    std::filesystem::current_path(folder.path());
    test::WriteBytes(folder.file(" lead.bin"), test::Records({{0, 220, 1}}));
    fields.path = " lead.bin";
    EXPECT_EQ(Convert(), "");
    EXPECT_TRUE(std::filesystem::exists(folder.file(" lead.txt")));
    // The same name without its blank is a different file, and must not find the first one.
    fields.path = "lead.bin";
    EXPECT_EQ(Convert(), messages::kFileNotFound);
    // Leaves the temporary folder, so that later tests in this process do not start inside it.
    std::filesystem::current_path("/");
}

TEST_F(ConversionTest, ReplacesAnExistingOutputWithOnlyTheNewText) {
    // 40 frames fill eight lines, against the single line of the second conversion.
    test::WriteBytes(fields.path, test::Records(std::vector<FrameSpec>(40, FrameSpec{0, 220, 1})));
    EXPECT_EQ(Convert(), "");
    const std::string longer = Output();
    test::WriteBytes(fields.path, test::Records({{0, 0, 0}}));
    EXPECT_EQ(Convert(), "");
    EXPECT_EQ(Output(), "9 @15Q0L%2\r\n\r\n9 R%8\r\n  ;TOTAL R%8\r\n");
    // Confirms that the first text was the longer one; otherwise a leftover tail could not have
    // shown up above.
    EXPECT_GT(longer.size(), Output().size());
}

TEST_F(ConversionTest, ReplacementKeepsTheOldFilesPermissionsAndSavesThroughLinks) {
    test::WriteBytes(fields.path, test::Records({{0, 0, 0}}));
    test::WriteText(folder.file("real.txt"), "old");
    ::chmod(folder.file("real.txt").c_str(), 0640);
    // The target is relative, so it is resolved from the link's own folder.
    std::filesystem::create_symlink("real.txt", folder.file("track.txt"));
    EXPECT_EQ(Convert(), "");
    // Renaming a new file onto track.txt itself would have replaced the link.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("track.txt")));
    EXPECT_EQ(test::ReadText(folder.file("real.txt")), "9 @15Q0L%2\r\n\r\n9 R%8\r\n  ;TOTAL R%8\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("real.txt").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A text whose name leads to the frame file itself (a symbolic link, a chain of them, a hard link)
// would replace its own input: refused as voxtrope-analyse and voxtrope-render refuse it, the frame
// file kept, frame by frame and in note mode alike (the dialog's 変換 is this same run).
TEST_F(ConversionTest, ATextThatWouldReplaceItsOwnInputIsRefused) {
    const std::vector<uint8_t> frames = test::Records({{0x0C5A, 220, 900}, {0x0C5A, 220, 900}, {0, 0, 0}});
    const struct {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*make)(const test::TempFolder&);
    } cases[] = {
        {"a link", [](const test::TempFolder& f) { std::filesystem::create_symlink("track.bin", f.file("track.txt")); }},
        {"a link to a link",
         [](const test::TempFolder& f) {
             // track.txt leads to via, and via to track.bin, so looking one link deep would miss
             // the input.
             std::filesystem::create_symlink("track.bin", f.file("via"));
             std::filesystem::create_symlink("via", f.file("track.txt"));
         }},
        {"a link by a full path",
         [](const test::TempFolder& f) { std::filesystem::create_symlink(f.file("track.bin"), f.file("track.txt")); }},
        {"a hard link", [](const test::TempFolder& f) { std::filesystem::create_hard_link(f.file("track.bin"), f.file("track.txt")); }},
    };
    for (const auto& c : cases) {
        for (const bool notes : {false, true}) {
            // A new folder for each case and mode, because the links would otherwise find their
            // names taken.
            const test::TempFolder here;
            test::WriteBytes(here.file("track.bin"), frames);
            c.make(here);
            const std::string message =
                notes ? test::ConvertFrameFileToNotes(here.file("track.bin"), SoundSource::Fm, false, "120")
                      : test::ConvertFrameFile(here.file("track.bin"), SoundSource::Fm, false, "120", *workspace);
            EXPECT_EQ(message, messages::kOutputIsInput) << c.what << (notes ? ", notes" : "");
            EXPECT_EQ(test::ReadText(here.file("track.bin")), std::string(frames.begin(), frames.end())) << c.what;
        }
    }
    // A link to another file is still saved through, as before.
    test::WriteBytes(fields.path, frames);
    // other.txt does not exist yet; a symbolic link may be made before its target.
    std::filesystem::create_symlink("other.txt", folder.file("track.txt"));
    test::WriteText(folder.file("other.txt"), "old");
    EXPECT_EQ(Convert(), "");
    // rfind from position 0 can match just at the start, so this tests the beginning of the text.
    EXPECT_EQ(test::ReadText(folder.file("other.txt")).rfind("9 @15Q0L%2\r\n", 0), 0u);
}

// Runs one conversion in a child process whose files may not grow beyond `limit` bytes; returns
// 0 when the run reported the write failure and emptied the pool, 1 otherwise.
int ConvertUnderFileSizeLimit(const ConversionSettings& settings, rlim_t limit) {
    // A child takes the limit because an ordinary process cannot raise a lowered hard limit again.
    // It leaves through _exit, so neither the destructors of the parent's copied objects nor the
    // rest of the test run happen twice.
    const pid_t child = ::fork();
    if (child == 0) {
        platform::InstallSaveSignalHandling();  // as the programs do: SIGXFSZ gives way to EFBIG
        const struct rlimit cap = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        auto workspace = test::NewWorkspace();
        RememberedSettings remembered;
        const ConversionResult result = RunConversion(settings, remembered, *workspace);
        ::_exit(result == messages::kCannotWrite && workspace->pool.count == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1, so an unhandled SIGXFSZ cannot pass for a reported
    // write failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ConversionTest, SaveThatFailsHalfWayLosesNothing) {
    // 18000 sounding frames make a text of well over the 64 KiB the child may write.
    std::vector<FrameSpec> frames;
    // The frequency word runs from 100 to 399 and differs from one frame to the next, which keeps
    // the text long.
    for (int i = 0; i < 18000; ++i) frames.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(100 + i % 300), 900});
    test::WriteBytes(fields.path, test::Records(frames));
    // Validated here, since the helper calls RunConversion directly and skips the checks.
    ConversionSettings settings = SettingsFromFields(fields);
    ASSERT_EQ(ValidateSettings(settings, remembered), "");

    // Without an earlier output nothing is left behind.
    EXPECT_EQ(ConvertUnderFileSizeLimit(settings, 65536), 0);
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{"track.bin"}));

    // An earlier output keeps its bytes, and no temporary file remains.
    const std::string previous = "9 @15Q0L%2\r\n\r\n9 R%8\r\n  ;TOTAL R%8\r\n";
    test::WriteText(folder.file("track.txt"), previous);
    EXPECT_EQ(ConvertUnderFileSizeLimit(settings, 65536), 0);
    EXPECT_EQ(Output(), previous);
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{"track.bin", "track.txt"}));

    // Without the limit the same conversion replaces it.
    EXPECT_EQ(Convert(), "");
    // Shows that the text really exceeds the limit, so the two failures above came from the cap.
    EXPECT_GT(Output().size(), 65536u);
}

// The new extension is lower case whatever the case of the old one, and the folder part stays as
// it was, with either kind of separator.
TEST(MakeOutputPath, NamesTheTextBesideItsInputAndOfThatInputAlone) {
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        // ".bin" in any case: the four bytes give way to ".txt".
        {"C:\\data\\track.bin", "C:\\data\\track.txt"},
        {"D:\\a\\SONG.BIN", "D:\\a\\SONG.txt"},
        {"/home/u/曲.bin", "/home/u/曲.txt"},
        {"sub/.bin", "sub/.txt"},
        {"x.Bin", "x.txt"},
        // "bin" without a dot: the letters become "txt", so that the name stays in its folder
        // ("sub/bin" once gave "sub.txt" beside the folder) and of its input alone ("sub/xbin" and
        // "sub/abin" once both gave "sub/.txt").
        {"sub/bin", "sub/txt"},
        {"../bin", "../txt"},
        {"sub/xbin", "sub/xtxt"},
        {"sub/abin", "sub/atxt"},
        {"cabin", "catxt"},
        {"bin", "txt"},
        {"BIN", "txt"},
        // Anything else (the settings checks keep it from a conversion) gains ".txt".
        {"", ".txt"},
        {"a.wav", "a.wav.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeOutputPath(c.input), c.output) << c.input;
}

TEST_F(ConversionTest, SampleConvertsToItsShippedText) {
    // The macro comes from the build, not from the sources here.
    const std::filesystem::path examples = VOXTROPE_EXAMPLES_DIR;
    // Converted from a copy, so that the new text lands in the temporary folder and not on the
    // shipped one it is compared with.
    std::filesystem::copy_file(examples / "melody.bin", fields.path);
    EXPECT_EQ(Convert(), "");
    // Holds for the fixture's settings; changing those defaults changes this text as well.
    EXPECT_EQ(Output(), test::ReadText((examples / "melody.txt").string()));
}

}  // namespace
}  // namespace voxtrope
