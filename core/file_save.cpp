#include "file_save.h"

#include "messages.h"

namespace voxtrope {

std::string SaveFile(const void* bytes, size_t count, const std::string& path) {
    return SaveMessage(platform::ReplaceFileContents(path, bytes, count));
}

std::string SaveMessage(platform::ReplaceFailure failure) {
    switch (failure) {
        case platform::ReplaceFailure::None: return "";
        case platform::ReplaceFailure::CannotCreate: return messages::kCannotCreate;
        case platform::ReplaceFailure::CannotWrite: break;
    }
    return messages::kCannotWrite;
}

}  // namespace voxtrope
