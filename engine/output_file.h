// Naming and saving the text file a conversion writes next to its input.
#pragma once

#include <cstddef>
#include <string>

#include "platform_file.h"

namespace voxtrope {

// The text file's path for an input path. A path ending in ".bin" (any case) loses those four
// bytes and gains ".txt" ("track.bin" gives "track.txt"). Any other path that ends in "bin"
// (any case) has those three letters replaced by "txt" ("cabin" gives "catxt", "sub/bin" gives
// "sub/txt"), so that the output stays in the input's folder and no two inputs share it; any
// other path gains ".txt".
std::string MakeOutputPath(const std::string& inputPath);

// Makes the file at `path` hold exactly the `count` bytes. Returns "" on success,
// "ファイルを作成できませんでした" when the file cannot be created (nothing is written), or
// "ファイルを書き込めませんでした" when writing fails (an existing file keeps its contents).
std::string SaveTextFile(const char* bytes, size_t count, const std::string& path);

// The same messages for a save made piece by piece with platform::FileReplacement ("" for None).
std::string SaveMessage(platform::ReplaceFailure failure);

}  // namespace voxtrope
