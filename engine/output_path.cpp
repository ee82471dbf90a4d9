/*
 * Derives the text file's path from the input path by testing its ending and swapping or appending
 * the extension; no file system call is made.
 */
#include "output_path.h"

#include <string_view>

namespace voxtrope {
namespace {

// Whether `path` ends in `suffix`, ASCII capitals counting as small letters.
bool EndsInAnyCase(const std::string& path, std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    const size_t from = path.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        char byte = path[from + i];
        // Only the path's byte is folded, so a suffix must be passed in small letters to match.
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
        if (byte != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::string MakeOutputPath(const std::string& inputPath) {
    if (EndsInAnyCase(inputPath, ".bin")) return inputPath.substr(0, inputPath.size() - 4) + ".txt";
    if (EndsInAnyCase(inputPath, "bin")) return inputPath.substr(0, inputPath.size() - 3) + "txt";
    return inputPath + ".txt";
}

}  // namespace voxtrope
