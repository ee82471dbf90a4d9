/*
 * Saves bytes by replacing the whole file at a path, after comparing an output's path with its
 * inputs.
 */
#include "file_save.h"

#include "platform_file.h"

namespace voxtrope {

FileError SaveFile(const void* bytes, size_t count, const std::string& path) {
    return SaveError(platform::ReplaceFileContents(path, bytes, count));
}

FileError SaveOutputFile(const void* bytes, size_t count, const std::string& path,
                         std::initializer_list<std::string> inputs) {
    // Every input is compared before the save starts; an empty list refuses nothing.
    for (const std::string& input : inputs) {
        if (platform::SameFile(path, input)) return FileError::OutputIsInput;
    }
    return SaveFile(bytes, count, path);
}

}  // namespace voxtrope
