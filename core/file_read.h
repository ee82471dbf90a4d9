// Reading a whole file of known greatest length into memory.
#pragma once

#include <cstdint>
#include <string>

#include "file_error.h"

namespace voxtrope {

// Reads the regular file at `path` into `bytes`. A file longer than `longest` bytes is TooLarge,
// refused from its length before anything is read; NotFound, CannotOpen, NoMemory and ReadError
// say the rest.
FileError ReadFileBytes(const std::string& path, uint64_t longest, std::string& bytes);

}  // namespace voxtrope
