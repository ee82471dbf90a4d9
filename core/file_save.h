// Saving a file the safe way: the new bytes take the old file's place only once they are all
// written (platform_file.h), and a failure says which of the converter's two messages applies.
#pragma once

#include <cstddef>
#include <string>

#include "platform_file.h"

namespace voxtrope {

// Makes the file at `path` hold exactly the `count` bytes. Returns "" on success,
// "ファイルを作成できませんでした" when the file cannot be created (nothing is written), or
// "ファイルを書き込めませんでした" when writing fails (an existing file keeps its contents).
std::string SaveFile(const void* bytes, size_t count, const std::string& path);

// The same messages for a save made piece by piece with platform::FileReplacement ("" for None).
std::string SaveMessage(platform::ReplaceFailure failure);

}  // namespace voxtrope
