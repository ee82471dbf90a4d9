#include "platform_file.h"

#include "platform_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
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
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// The name after the last slash ("" when the path ends in one).
std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: the path itself, or the file a symbolic link at the path leads to.
// A link that leads nowhere (dangling, or a loop) gives "" and the save is refused: creating a
// file wherever a stray link points is not ours to do.
std::string SaveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Opens a folder for use as the base of relative names (creating, renaming, unlinking in it).
int OpenFolder(const std::string& folder) {
#ifdef O_PATH
    return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

// Creates a fresh file in the open folder for the new contents and arms the guard with it. The
// name is short and relative, so it never needs a longer path than the file it replaces.
int CreateTemporary(int folder, char (&name)[32], TemporaryGuard& guard) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(name, sizeof name, ".voxtrope-%ld-%u.tmp", static_cast<long>(::getpid()), counter++);
        const SignalBlock block;  // the file exists only with the guard armed
        const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) guard.arm(folder, name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Where a save at `path` puts its file, as the identity of the folder and the name in it: a link
// at the name is followed to where it leads, whether or not a file is there yet. False when the
// folder cannot be reached or the links do not end.
bool SavePlace(const std::string& path, struct stat& folder, std::string& name) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (links == 40) return false;  // as the system gives up (ELOOP)
        char leads[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), leads, sizeof leads);
        if (length <= 0 || static_cast<size_t>(length) == sizeof leads) return false;
        const std::string to(leads, static_cast<size_t>(length));
        at = to[0] == '/' ? to : FolderOf(at) + "/" + to;
    }
    name = BaseOf(at);
    return !name.empty() && ::stat(FolderOf(at).c_str(), &folder) == 0;
}

}  // namespace

InputFile InputFile::Open(const std::string& path, OpenFailure& failure) {
    // A path that is not a regular file is refused from its status: opening a FIFO, even without
    // reading it, would release a writer blocked on it.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        failure = (errno == ENOENT && IsFolder(FolderOf(path))) ? OpenFailure::NotFound : OpenFailure::CannotOpen;
        return InputFile(-1, 0);
    }
    if (!S_ISREG(status.st_mode)) {
        failure = OpenFailure::CannotOpen;
        return InputFile(-1, 0);
    }
    // O_NONBLOCK keeps a node swapped in since the status from blocking the open; fstat refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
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
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
}

bool InputFile::close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

FileReplacement::FileReplacement(const std::string& path) {
    const std::string target = SaveTarget(path);
    if (target.empty()) return;
    // Only a regular file is replaced: a folder, a FIFO, a device or a socket under the output's
    // name is left alone.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return;
    name_ = BaseOf(target);
    if (name_.empty()) return;
    folder_ = OpenFolder(FolderOf(target));
    if (folder_ < 0) return;
    fd_ = CreateTemporary(folder_, temporary_, guard_);
    if (fd_ < 0) return;
    // The replacement keeps the permission bits of the file it replaces; set-user-id,
    // set-group-id and sticky bits are not carried over to a file of another owner.
    if (exists) (void)::fchmod(fd_, existing.st_mode & 0777);
}

FileReplacement::~FileReplacement() {
    abandon();
    if (folder_ >= 0) ::close(folder_);
}

bool FileReplacement::write(const void* bytes, size_t count) {
    if (fd_ < 0 || failed_) return false;
    failed_ = !WriteFully(fd_, static_cast<const char*>(bytes), count);
    return !failed_;
}

void FileReplacement::abandon() {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    const SignalBlock block;  // the temporary is removed with the guard still armed
    ::unlinkat(folder_, temporary_, 0);
    guard_.disarm();
}

ReplaceFailure FileReplacement::commit() {
    if (fd_ < 0) return ReplaceFailure::CannotCreate;
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    const SignalBlock block;  // the temporary is renamed or removed with the guard still armed
    if (failed_ || !closed) {
        ::unlinkat(folder_, temporary_, 0);
        guard_.disarm();
        return ReplaceFailure::CannotWrite;
    }
    if (::renameat(folder_, temporary_, folder_, name_.c_str()) != 0) {
        ::unlinkat(folder_, temporary_, 0);
        guard_.disarm();
        return ReplaceFailure::CannotCreate;
    }
    guard_.disarm();
    return ReplaceFailure::None;
}

ReplaceFailure ReplaceFileContents(const std::string& path, const void* bytes, size_t count) {
    FileReplacement replacement(path);
    if (!replacement.started()) return ReplaceFailure::CannotCreate;
    replacement.write(bytes, count);
    return replacement.commit();
}

bool SameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    struct stat a {}, b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool SameSaveTarget(const std::string& first, const std::string& second) {
    if (SameFile(first, second)) return true;
    struct stat a {}, b {};
    std::string nameA, nameB;
    return SavePlace(first, a, nameA) && SavePlace(second, b, nameB) && a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
           nameA == nameB;
}

}  // namespace voxtrope::platform
