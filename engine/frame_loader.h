// Loading a whole file into one pool block, followed by zero bytes.
#pragma once

#include <cstdint>
#include <string>

#include "buffer_pool.h"
#include "conversion_error.h"

namespace voxtrope {

// Loads the file at `path` into a new block of `pool`, followed by `extraBytes` zero bytes.
// `size` is set once the file is open (the file's length, saturated to 32 bits); `buffer` once
// the allocation was tried. A file longer than `longestAccepted` bytes is refused from its length
// (TooMuchData, "データが大き過ぎます"), before anything is allocated or read. Returns no error, or
// the loader's: File (NotFound, CannotOpen, ReadError), TooMuchData or NoMemory. The block stays in
// the pool whatever the outcome; the caller releases the pool.
ConversionError ReadWholeFile(BufferPool& pool, const std::string& path, int32_t extraBytes, uint64_t longestAccepted,
                              uint8_t*& buffer, int32_t& size);

}  // namespace voxtrope
