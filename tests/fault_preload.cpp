// A preload library for fault tests, driven by the file names a test chooses:
// - read() fails with EIO on every file whose path contains "fail-read", as a failing disk would;
// - with VOXTROPE_SIGNAL_ON_SAVE=SIGNAL:N in the environment, the Nth write() into a save's
//   temporary file (a name beginning ".voxtrope-") raises SIGNAL first, so that the signal
//   arrives exactly while a save is in progress.
// All other calls go through.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The path an open descriptor refers to, or "" when the system does not say.
bool PathOf(int fd, char (&target)[4096]) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    return true;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    char target[4096];
    if (PathOf(fd, target) && std::strstr(target, "fail-read") != nullptr) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    using WriteFunction = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    static int writes = 0;
    const char* setting = std::getenv("VOXTROPE_SIGNAL_ON_SAVE");
    char target[4096];
    if (setting != nullptr && PathOf(fd, target) && std::strstr(target, "/.voxtrope-") != nullptr) {
        int signal = 0;
        int nth = 0;
        if (std::sscanf(setting, "%d:%d", &signal, &nth) == 2 && ++writes == nth) raise(signal);
    }
    return real(fd, buffer, count);
}
