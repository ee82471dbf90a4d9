// Reading a whole file of known greatest length into memory, with the converter's messages.
#pragma once

#include <cstdint>
#include <string>

namespace voxtrope {

// Reads the regular file at `path` into `bytes`. Returns "" or the message: ファイルが見つかりません,
// ファイルをオープンできません, データが大き過ぎます for a file longer than `longest` bytes (refused from
// its length, before anything is read), メモリを確保できませんでした or 読込エラー.
std::string ReadFileBytes(const std::string& path, uint64_t longest, std::string& bytes);

}  // namespace voxtrope
