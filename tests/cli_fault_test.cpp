// The built voxtrope-cli against a hostile user: file size limits, signals in the middle of a save,
// outputs that are not regular files or lead nowhere, names that would land outside the input's
// folder, oversized and non-regular inputs, paths near the length limit, names that look like
// options, and a report that cannot be written. Each row pins one fault; the real program runs
// with its own signal dispositions (nothing is ignored on its behalf).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "messages.h"
#include "test_support.h"

namespace voxtrope {
namespace {

using test::FolderEntries;
using test::ReadText;

// Runs the built converter as a separate program on awkward files and checks what it prints, its
// exit status and what is left on disk. Most cases are rows of one table: setUp fills a fresh
// folder, the program runs with the row's words and options, the results are compared, and check
// then looks at the folder. Comparing the complete folder listing is what brings a leftover
// temporary file or an unwanted output to light. Cases that need a device node, a blocked thread
// or a very deep path are tests of their own.
const std::string kDone = std::string(": ") + messages::kFinished + "\n";

std::string Line(const std::string& file, const char* message) { return file + ": " + message + "\n"; }

// A short track, and one whose text is well over 16 KiB.
std::vector<uint8_t> ShortTrack() { return test::Records({{0x0C5A, 220, 900}, {0x0C5A, 221, 900}, {0, 0, 0}}); }
// The frequency word runs from 100 to 399 and starts again, so neighbouring frames differ in pitch
// throughout the 18000 records.
std::vector<uint8_t> LongTrack() {
    std::vector<test::FrameSpec> frames;
    for (int i = 0; i < 18000; ++i) frames.push_back({0x1234, static_cast<uint16_t>(100 + i % 300), 900});
    return test::Records(frames);
}

const std::string kOldText = "old text\r\n";

// Uses lstat, so a symbolic link does not count as regular even if it leads to a regular file. A
// missing path gives false.
bool IsRegular(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One row of the table. The words are the program's arguments, and out and err are the exact text
// expected, except that with status 2 err is only the beginning. setUp is called unconditionally
// and must be set; check may be nullptr when the messages and status say enough.
struct Fault {
    const char* what;  // the fault the row pins
    std::function<void(const test::TempFolder&)> setUp;
    std::vector<std::string> words;
    test::RunOptions options;
    int status;
    std::string out, err;
    std::function<void(const test::TempFolder&)> check;
};

// The fault library preloaded (ahead of a sanitizer's runtime), with one more setting.
std::vector<std::string> Preload(const std::string& more) {
    // AddressSanitizer normally stops a program when another library is loaded ahead of its
    // runtime. The second setting turns that check off, so sanitized builds can run these rows
    // too.
    return {std::string("LD_PRELOAD=") + VOXTROPE_FAULT_PRELOAD, "ASAN_OPTIONS=verify_asan_link_order=0", more};
}

TEST(CliFaults, EachFaultIsReportedAndLosesNothing) {
    const Fault faults[] = {
        {"a file size limit fails that file's save; the batch goes on and the old output stays",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("m.bin"), ShortTrack());
             test::WriteBytes(f.file("big.bin"), LongTrack());
             test::WriteText(f.file("big.txt"), kOldText);
         },
         {"m.bin", "big.bin", "m.bin"},
         {.fileSizeLimit = 16384},
         1,
         "m.bin" + kDone + "m.bin" + kDone,
         Line("big.bin", messages::kCannotWrite),
         [](const test::TempFolder& f) {
             // By default, writing past a file size limit ends a process with SIGXFSZ. Status 1
             // and the second report for m.bin therefore show that the program outlives the failed
             // save. The old text would be gone if the save had written straight into big.txt.
             EXPECT_EQ(ReadText(f.file("big.txt")), kOldText);
             EXPECT_EQ(FolderEntries(f.path()), (std::vector<std::string>{"big.bin", "big.txt", "m.bin", "m.txt"}));
         }},

        {"SIGTERM in the middle of a save removes the temporary file and ends with status 143",
         [](const test::TempFolder& f) {
             // The setting 15:2 pairs a signal number with the save it strikes. a.bin is finished,
             // b.bin is interrupted with its old text in place, and the third word is never
             // reached. Status 143 is 128 + 15.
             test::WriteBytes(f.file("a.bin"), ShortTrack());
             test::WriteBytes(f.file("b.bin"), ShortTrack());
             test::WriteText(f.file("b.txt"), kOldText);
         },
         {"a.bin", "b.bin", "a.bin"},
         {.environment = Preload("VOXTROPE_SIGNAL_ON_SAVE=15:2")},
         143,
         "a.bin" + kDone,  // written out before the signal, though standard output is a file
         "",
         [](const test::TempFolder& f) {
             EXPECT_EQ(ReadText(f.file("b.txt")), kOldText);
             EXPECT_EQ(FolderEntries(f.path()), (std::vector<std::string>{"a.bin", "a.txt", "b.bin", "b.txt"}));
         }},
        {"SIGINT likewise, status 130",
         [](const test::TempFolder& f) { test::WriteBytes(f.file("a.bin"), ShortTrack()); },
         {"a.bin"},
         {.environment = Preload("VOXTROPE_SIGNAL_ON_SAVE=2:1")},
         130,
         "",
         "",
         [](const test::TempFolder& f) { EXPECT_EQ(FolderEntries(f.path()), std::vector<std::string>{"a.bin"}); }},
        {"SIGHUP likewise, status 129",
         [](const test::TempFolder& f) { test::WriteBytes(f.file("a.bin"), ShortTrack()); },
         {"a.bin"},
         {.environment = Preload("VOXTROPE_SIGNAL_ON_SAVE=1:1")},
         129,
         "",
         "",
         [](const test::TempFolder& f) { EXPECT_EQ(FolderEntries(f.path()), std::vector<std::string>{"a.bin"}); }},

        {"an output that is a FIFO is not replaced",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("a.bin"), ShortTrack());
             ::mkfifo(f.file("a.txt").c_str(), 0600);
         },
         {"a.bin"},
         {},
         1,
         "",
         Line("a.bin", messages::kCannotCreate),
         [](const test::TempFolder& f) {
             // lstat looks at the entry itself and does not open it, so the check cannot block on
             // the FIFO.
             struct stat info {};
             ASSERT_EQ(::lstat(f.file("a.txt").c_str(), &info), 0);
             EXPECT_TRUE(S_ISFIFO(info.st_mode));
             EXPECT_EQ(FolderEntries(f.path()), (std::vector<std::string>{"a.bin", "a.txt"}));
         }},
        {"an output that links to a FIFO is not replaced",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("a.bin"), ShortTrack());
             ::mkfifo(f.file("pipe").c_str(), 0600);
             ::symlink("pipe", f.file("a.txt").c_str());
         },
         {"a.bin"},
         {},
         1,
         "",
         Line("a.bin", messages::kCannotCreate),
         [](const test::TempFolder& f) {
             // Here the link's target is examined: the FIFO must survive, and the listing shows no
             // file beside it.
             struct stat info {};
             ASSERT_EQ(::lstat(f.file("pipe").c_str(), &info), 0);
             EXPECT_TRUE(S_ISFIFO(info.st_mode));
             EXPECT_EQ(FolderEntries(f.path()), (std::vector<std::string>{"a.bin", "a.txt", "pipe"}));
         }},
        {"a dangling output link is refused; its target is not created",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("d.bin"), ShortTrack());
             ::symlink("tgt/nothere.txt", f.file("d.txt").c_str());
             ::symlink("gone.txt", f.file("e.txt").c_str());
             // The two links fail differently. The folder tgt does not exist, so nothing could be
             // created there, but gone.txt could be made in this folder, and the listing below
             // proves that it was not.
             test::WriteBytes(f.file("e.bin"), ShortTrack());
         },
         {"d.bin", "e.bin"},
         {},
         1,
         "",
         Line("d.bin", messages::kCannotCreate) + Line("e.bin", messages::kCannotCreate),
         [](const test::TempFolder& f) {
             // is_symlink examines the link itself, whereas exists would follow it and report
             // false for a dangling one.
             EXPECT_TRUE(std::filesystem::is_symlink(f.file("d.txt")));
             EXPECT_EQ(FolderEntries(f.path()), (std::vector<std::string>{"d.bin", "d.txt", "e.bin", "e.txt"}));
         }},
        {"set-user-id and set-group-id bits of an old output are not carried over",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("s.bin"), ShortTrack());
             // Written before the chmod, because writing to a file can clear its set-user-id and
             // set-group-id bits.
             test::WriteText(f.file("s.txt"), kOldText);
             ::chmod(f.file("s.txt").c_str(), 06755);
         },
         {"s.bin"},
         {},
         0,
         "s.bin" + kDone,
         "",
         [](const test::TempFolder& f) {
             struct stat info {};
             ASSERT_EQ(::stat(f.file("s.txt").c_str(), &info), 0);
             // The mask keeps the special bits as well as the permissions: of 06755, 0755 must
             // remain and 06000 must go.
             EXPECT_EQ(info.st_mode & 07777, 0755u);
         }},

        {"a name ending in bin without a dot keeps its output in its own folder, and its own",
         [](const test::TempFolder& f) {
             std::filesystem::create_directory(f.path() / "sub");
             test::WriteBytes(f.file("sub/bin"), ShortTrack());
             test::WriteBytes(f.file("sub/xbin"), ShortTrack());
             test::WriteBytes(f.file("sub/aBIN"), ShortTrack());
             test::WriteText(f.file("sub.txt"), kOldText);  // unrelated, beside the folder
         },
         {"sub/bin", "sub/xbin", "sub/aBIN"},
         {},
         0,
         "sub/bin" + kDone + "sub/xbin" + kDone + "sub/aBIN" + kDone,
         "",
         [](const test::TempFolder& f) {
             EXPECT_EQ(ReadText(f.file("sub.txt")), kOldText);
             // The last three letters give way to txt whatever their case, so bin becomes txt and
             // aBIN becomes atxt. Taking the folder's name for the stem would have hit sub.txt
             // instead.
             EXPECT_EQ(FolderEntries(f.path() / "sub"),
                       (std::vector<std::string>{"aBIN", "atxt", "bin", "txt", "xbin", "xtxt"}));
         }},

        {"an oversized file is refused from its length",
         [](const test::TempFolder& f) {
             test::WriteBytes(f.file("sp.bin"), {});
             // The shift is done in off_t and gives 1 GiB. A failed ASSERT leaves only this
             // lambda, so the program would still be run.
             ASSERT_EQ(::truncate(f.file("sp.bin").c_str(), off_t{1} << 30), 0);  // sparse: no room taken
         },
         {"sp.bin"},
         {},
         1,
         "",
         Line("sp.bin", messages::kTooMuchData),
         nullptr},
        {"a FIFO input is refused from its status",
         [](const test::TempFolder& f) { ::mkfifo(f.file("fifo.bin").c_str(), 0600); },
         {"fifo.bin"},
         {},
         1,
         "",
         Line("fifo.bin", messages::kCannotOpen),
         nullptr},

        {"a name beginning with - is pointed out, with the advice to use --",
         [](const test::TempFolder& f) { test::WriteBytes(f.file("-x.bin"), ShortTrack()); },
         {"-x.bin"},
         {},
         2,
         "",
         "voxtrope-cli: '-x.bin' was taken as an option, and there is no such option.\n"
         "voxtrope-cli: to give a file whose name begins with '-', put '--' before the file names: "
         "voxtrope-cli -- -x.bin\n",
         [](const test::TempFolder& f) { EXPECT_FALSE(std::filesystem::exists(f.file("-x.txt"))); }},
        {"after -- it converts",
         [](const test::TempFolder& f) { test::WriteBytes(f.file("-x.bin"), ShortTrack()); },
         {"--", "-x.bin"},
         {},
         0,
         "-x.bin" + kDone,
         "",
         nullptr},
        {"a report that cannot be written is an error",
         [](const test::TempFolder& f) { test::WriteBytes(f.file("m.bin"), ShortTrack()); },
         {"m.bin"},
         {.standardOutput = "/dev/full"},
         1,
         "",
         std::string("voxtrope-cli: ") + messages::kReportNotWritten + " (No space left on device)\n",
         [](const test::TempFolder& f) { EXPECT_TRUE(IsRegular(f.file("m.txt"))); }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        const test::TempFolder folder;
        fault.setUp(folder);
        const test::ProgramRun run = test::RunProgram(VOXTROPE_CLI_PATH, fault.words, folder.path(), fault.options);
        EXPECT_EQ(run.status, fault.status);
        EXPECT_EQ(run.out, fault.out);
        if (fault.status == 2) {
            // If the program printed less than expected, substr returns what there is and the
            // comparison fails.
            EXPECT_EQ(run.err.substr(0, fault.err.size()), fault.err);  // the usage lines follow
        } else {
            EXPECT_EQ(run.err, fault.err);
        }
        // An empty std::function would throw when called, so rows with nullptr are skipped here.
        if (fault.check) fault.check(folder);
    }
}

// As root, an output linked to a device node is left alone (the node is not replaced by a file).
TEST(CliFaults, AnOutputLinkedToADeviceIsNotReplaced) {
    const test::TempFolder folder;
    // Device 1, 3 is the null device on Linux, so the link leads to a node that discards what is
    // written to it.
    if (::mknod(folder.file("mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    test::WriteBytes(folder.file("a.bin"), ShortTrack());
    ::symlink("mynull", folder.file("a.txt").c_str());
    const test::ProgramRun run = test::RunProgram(VOXTROPE_CLI_PATH, {"a.bin"}, folder.path());
    EXPECT_EQ(run.err, Line("a.bin", messages::kCannotCreate));
    struct stat info {};
    ASSERT_EQ(::lstat(folder.file("mynull").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"a.bin", "a.txt", "mynull"}));
}

// A writer blocked on a FIFO stays blocked: the converter never opens the FIFO.
TEST(CliFaults, AWriterBlockedOnAFifoInputIsNotReleased) {
    const test::TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo.bin").c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(folder.file("fifo.bin").c_str(), O_WRONLY);  // blocks until a reader opens
        if (fd >= 0) {
            test::WriteText(folder.file("released"), "");
            ::close(fd);
        }
    });
    // The first pause lets the thread reach its blocking open. The second gives it time to leave
    // the released file if the converter did open the FIFO. EXPECT rather than ASSERT is needed
    // while the thread runs, since returning with it unjoined would end the whole test program.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const test::ProgramRun run = test::RunProgram(VOXTROPE_CLI_PATH, {"fifo.bin"}, folder.path());
    EXPECT_EQ(run.err, Line("fifo.bin", messages::kCannotOpen));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder.file("released")));
    // Release the writer ourselves.
    const int reader = ::open(folder.file("fifo.bin").c_str(), O_RDONLY);
    // The reader opened above lets the writer's open return; without it this join would wait
    // forever. The join also comes before folder, which the thread uses by reference, is
    // destroyed.
    writer.join();
    ::close(reader);
}

// An output path near the length limit saves: the temporary file needs no longer a path.
TEST(CliFaults, AnOutputNearThePathLengthLimitSaves) {
    const test::TempFolder folder;
    // Nest folders until the folder's path is 4084 bytes; the output "x.txt" in it is 4090.
    std::string deep = folder.path().string();
    while (deep.size() < 4084) {
        const size_t room = 4084 - deep.size() - 1;  // for the next name, after its slash
        size_t length = std::min<size_t>(room, 200);
        // With room for 201 bytes, a name of 200 would leave one byte, enough for a slash but no
        // name. Shortening it to 199 leaves two, for a slash and a one-letter folder.
        if (room - length == 1) --length;  // never leave room for a slash alone
        deep += "/" + std::string(length, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep.size();
    }
    // The length must be exact: Linux allows 4095 bytes in a path, so an output of 4090 leaves
    // only five for a longer temporary name.
    ASSERT_EQ(deep.size(), 4084u);
    test::WriteBytes(deep + "/x.bin", ShortTrack());
    const test::ProgramRun run = test::RunProgram(VOXTROPE_CLI_PATH, {deep + "/x.bin"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(IsRegular(deep + "/x.txt"));
}

}  // namespace
}  // namespace voxtrope
