#include "file_save.h"

namespace voxtrope {

FileError SaveFile(const void* bytes, size_t count, const std::string& path) {
    return SaveError(platform::ReplaceFileContents(path, bytes, count));
}

}  // namespace voxtrope
