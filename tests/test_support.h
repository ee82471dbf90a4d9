// Fixtures shared by the tests: frame records built from their fields, a temporary folder,
// whole-file reads and writes, and a fresh workspace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion.h"
#include "frame_record.h"

namespace voxtrope::test {

// A frame record's fields, as a test writes them.
using FrameSpec = FrameRecord;

// One 16-byte record holding the given fields, every other byte 0.
std::vector<uint8_t> Record(const FrameSpec& frame);

// The records of the given frames, one after the other.
std::vector<uint8_t> Records(const std::vector<FrameSpec>& frames);

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);  // the whole file; "" when it cannot be read

// Files in a folder, by name, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// One run of a built program: its exit status in the shell's terms (128 + the signal's number when
// a signal ended it) and what it wrote to standard output and error.
struct ProgramRun {
    int status = -1;
    std::string out, err;
    long peakKilobytes = 0;  // the program's largest resident set
    double cpuSeconds = 0;   // the program's user and system time, all its threads
};

// Whether this build carries AddressSanitizer, whose shadow memory and quarantine make a
// program's resident set say little of its own use.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct RunOptions {
    // NAME=VALUE settings added for the program. Unless they set LC_ALL, it is C: the usage texts
    // are English whatever the locale of the shell the tests run from.
    std::vector<std::string> environment = {};
    uint64_t fileSizeLimit = 0;                  // RLIMIT_FSIZE in bytes; 0 for none
    std::string standardOutput = "";            // where standard output goes instead of being captured
};

// Runs `program` with `words` in `folder`, standard input empty, with the program's own signal
// dispositions (nothing is ignored on its behalf).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& words,
                      const std::filesystem::path& folder, const RunOptions& options = {});

// Converts the frame file at `path` as voxtrope-cli would with these options (correction 0 unless
// given, volume 100, unit 1/60 s), in `workspace`; returns the message, "" when the text was written.
std::string ConvertFrameFile(const std::string& path, SoundSource source, bool detune, const std::string& tempo,
                             Workspace& workspace, const std::string& correction = "0");

// The same in note mode (voxtrope-cli --notes).
std::string ConvertFrameFileToNotes(const std::string& path, SoundSource source, bool detune, const std::string& tempo);

// A workspace as the process starts with it: every table zero, the pool empty.
std::unique_ptr<Workspace> NewWorkspace();

}  // namespace voxtrope::test
