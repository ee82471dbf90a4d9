// Saving a file the safe way: the new bytes take the old file's place only once they are all
// written (platform_file.h).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "file_error.h"

namespace voxtrope {

// Makes the file at `path` hold exactly the `count` bytes. CannotCreate when the file cannot be
// created (nothing is written), CannotWrite when writing fails (an existing file keeps its bytes).
FileError SaveFile(const void* bytes, size_t count, const std::string& path);

// SaveFile for a program's output, refused (OutputIsInput, nothing written) when `path` leads to
// one of its `inputs`: the same file once links are followed, or another hard link of it.
FileError SaveOutputFile(const void* bytes, size_t count, const std::string& path,
                         std::initializer_list<std::string> inputs);

}  // namespace voxtrope
