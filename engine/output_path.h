// The name of the text file a conversion writes next to its input.
#pragma once

#include <string>

namespace voxtrope {

// The text file's path for an input path. A path ending in ".bin" (any case) loses those four
// bytes and gains ".txt" ("track.bin" gives "track.txt"). Any other path that ends in "bin"
// (any case) has those three letters replaced by "txt" ("cabin" gives "catxt", "sub/bin" gives
// "sub/txt"), so that the output stays in the input's folder and no two inputs share it; any
// other path gains ".txt".
std::string MakeOutputPath(const std::string& inputPath);

}  // namespace voxtrope
