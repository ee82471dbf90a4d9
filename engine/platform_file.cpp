/*
 * Reads input files and replaces output files through POSIX calls. An InputFile owns one
 * descriptor, handed on by a move and given up by close or the destructor. A replacement is
 * written to a temporary file beside the target and renamed over it once complete, so the target
 * keeps its old contents until that last step. Both reading and writing repeat calls that a signal
 * interrupts or that transfer only part of the bytes.
 */
#include "platform_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace voxtrope::platform {
namespace {

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteFully(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: if it takes 600 of 1000, the next round writes
        // the remaining 400.
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// A symbolic link is saved through: the file it names gets the new contents.
std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Creates a fresh file in `folder` for the new contents; its name is returned in `name`.
int CreateTemporary(const std::string& folder, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name lies in the folder passed in, the target's own, because rename cannot move a
        // file between file systems.
        name = folder + "/.voxtrope-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail with EEXIST on a taken name, the one error worth another number;
        // any other ends the search at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

InputFile InputFile::Open(const std::string& path, OpenFailure& failure) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is tested before IsFolder, whose stat may overwrite it. A missing file in an
        // existing folder is NotFound; a missing folder gives CannotOpen.
        failure = (errno == ENOENT && IsFolder(FolderOf(path))) ? OpenFailure::NotFound : OpenFailure::CannotOpen;
        return InputFile(-1, 0);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        failure = OpenFailure::CannotOpen;
        return InputFile(-1, 0);
    }
    failure = OpenFailure::None;
    return InputFile(fd, static_cast<uint64_t>(info.st_size));
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t InputFile::read(void* into, size_t count) {
    char* at = static_cast<char*>(into);
    size_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(fd_, at + total, count - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // End of file: the result is then less than count, and 0 when nothing was left.
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
}

bool InputFile::close() {
    // Clearing fd_ first keeps the destructor from closing a number the system may have reused; a
    // second call returns true.
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

ReplaceFailure ReplaceFileContents(const std::string& path, const void* bytes, size_t count) {
    const std::string target = ResolveLink(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return ReplaceFailure::CannotCreate;

    std::string temporary;
    const int fd = CreateTemporary(FolderOf(target), temporary);
    if (fd < 0) return ReplaceFailure::CannotCreate;
    // The replacement keeps the permissions of the file it replaces.
    if (exists) (void)::fchmod(fd, existing.st_mode & 07777);

    const bool written = WriteFully(fd, static_cast<const char*>(bytes), count);
    // Closed even after a failed write, and the result counts, since some file systems report
    // write errors only here.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return ReplaceFailure::CannotWrite;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return ReplaceFailure::CannotCreate;
    }
    return ReplaceFailure::None;
}

}  // namespace voxtrope::platform
