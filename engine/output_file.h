// Naming and saving the text file a conversion writes next to its input.
#pragma once

#include <cstddef>
#include <string>

namespace voxtrope {

// The input path without its last four bytes, plus ".txt" ("track.bin" gives "track.txt").
std::string MakeOutputPath(const std::string& inputPath);

// Makes the file at `path` hold exactly the `count` bytes. Returns "" on success,
// "ファイルを作成できませんでした" when the file cannot be created (nothing is written), or
// "ファイルを書き込めませんでした" when writing fails (an existing file keeps its contents).
std::string SaveTextFile(const char* bytes, size_t count, const std::string& path);

}  // namespace voxtrope
