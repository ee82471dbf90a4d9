// A preload library for fault tests: read() fails with EIO on every file whose path contains
// "fail-read", as a failing disk would; all other reads go through.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length > 0) {
        target[length] = '\0';
        if (std::strstr(target, "fail-read") != nullptr) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd, buffer, count);
}
