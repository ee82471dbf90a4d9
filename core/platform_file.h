// The file layer under the engine: open for reading with the cause of a failure, length, one
// whole read, close; and replacing a file's contents so that a failed save loses nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform_signals.h"

namespace voxtrope::platform {

enum class OpenFailure {
    None,
    NotFound,    // no such file in a folder that exists
    CannotOpen,  // anything else: missing folder, a path through a file, a folder, no access
};

// A regular file open for reading; closed when it goes out of scope.
class InputFile {
public:
    static InputFile Open(const std::string& path, OpenFailure& failure);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    InputFile(const InputFile&) = delete;
    ~InputFile();

    bool isOpen() const { return fd_ >= 0; }
    uint64_t length() const { return length_; }  // bytes, as of the open

    // Reads up to `count` bytes into `into`, stopping early only at the end of the file.
    // Returns the number of bytes read, or -1 when the system fails the read.
    int64_t read(void* into, size_t count);

    // Returns false when the system reports a failure on closing.
    bool close();

private:
    InputFile(int fd, uint64_t length) : fd_(fd), length_(length) {}
    int fd_ = -1;
    uint64_t length_ = 0;
};

enum class ReplaceFailure {
    None,
    CannotCreate,  // the file could not be created under its name; nothing was written
    CannotWrite,   // writing or closing failed; the old file, if any, is untouched
};

// A file whose contents are being replaced, written piece by piece: the pieces go to a new file
// in the same folder that takes the old one's place only on commit(), once it is completely
// written and closed. Dropped unfinished, or on an interrupt (platform_signals.h), the new file is
// removed and the old one keeps its bytes. One thread at a time.
class FileReplacement {
public:
    // Starts replacing the file at `path` (a symbolic link there: the file it leads to); started()
    // says whether that could be done.
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool started() const { return fd_ >= 0; }
    // Appends the bytes; false once any write has failed (the rest are then ignored).
    bool write(const void* bytes, size_t count);
    // Puts the new file in the old one's place. Refused (CannotCreate) when it was never started.
    ReplaceFailure commit();

private:
    void abandon();

    int folder_ = -1;
    int fd_ = -1;
    bool failed_ = false;
    std::string name_;  // the replaced file's name in its folder
    char temporary_[32] = {};
    TemporaryGuard guard_;
};

// Makes the file at `path` hold exactly `count` bytes, as one FileReplacement.
ReplaceFailure ReplaceFileContents(const std::string& path, const void* bytes, size_t count);

// Whether two paths lead to one existing file (the same path, links, or hard links).
bool SameFile(const std::string& first, const std::string& second);

// Whether saves at the two paths would write one file: SameFile, or both names lead through their
// links (a link to a file not there yet, too) to one name in one folder.
bool SameSaveTarget(const std::string& first, const std::string& second);

}  // namespace voxtrope::platform
