/*
 * Turns the outcome of a file replacement into a message text, empty on success, and builds a
 * ".txt" path from an input path.
 */
#include "output_file.h"

#include "messages.h"
#include "platform_file.h"

namespace voxtrope {

std::string MakeOutputPath(const std::string& inputPath) {
    const size_t kept = inputPath.size() < 4 ? 0 : inputPath.size() - 4;
    return inputPath.substr(0, kept) + ".txt";
}

std::string SaveTextFile(const char* bytes, size_t count, const std::string& path) {
    switch (platform::ReplaceFileContents(path, bytes, count)) {
        case platform::ReplaceFailure::None: return "";
        case platform::ReplaceFailure::CannotCreate: return messages::kCannotCreate;
        // Leaves the switch for the return below it, which also serves a value none of the cases
        // names.
        case platform::ReplaceFailure::CannotWrite: break;
    }
    return messages::kCannotWrite;
}

}  // namespace voxtrope
