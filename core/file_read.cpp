/*
 * Loads a whole file into a string; the first step that fails, from opening to closing, decides
 * the FileError.
 */
#include "file_read.h"

#include <new>

#include "platform_file.h"

namespace voxtrope {

FileError ReadFileBytes(const std::string& path, uint64_t longest, std::string& bytes) {
    bytes.clear();
    platform::OpenFailure failure = platform::OpenFailure::None;
    platform::InputFile file = platform::InputFile::Open(path, failure);
    if (failure == platform::OpenFailure::NotFound) return FileError::NotFound;
    if (failure != platform::OpenFailure::None) return FileError::CannotOpen;
    // The limit itself is allowed: with 288,015 a file of that length is read and one of 288,016
    // is refused.
    if (file.length() > longest) return FileError::TooLarge;
    try {
        bytes.resize(static_cast<size_t>(file.length()));
    } catch (const std::bad_alloc&) {
        return FileError::NoMemory;
    }
    // A file cut short while it is read is reported like a failed read.
    const int64_t got = file.read(bytes.data(), bytes.size());
    const bool closed = file.close();
    // A failed read gives -1 and an early end a smaller count, so one comparison catches both.
    if (got != static_cast<int64_t>(bytes.size()) || !closed) {
        bytes.clear();
        return FileError::ReadError;
    }
    return FileError::None;
}

}  // namespace voxtrope
