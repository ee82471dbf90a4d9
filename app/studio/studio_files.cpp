/*
 * Answers the studio's questions about paths by trying endings on a path's stem and comparing
 * files on disk, with the std::filesystem calls taking an error_code, so that a failed lookup
 * becomes a plain result and not an exception.
 */
#include "studio_files.h"

#include <filesystem>
#include <system_error>

#include "platform_file.h"

namespace voxtrope::studio {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.lexically_normal().string();
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::string RecordingBeside(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // The dot counts only from the second character after the last slash: in "a.b/song" it belongs
    // to the folder and in "dir/.wav" it begins the name, so both keep the whole path as their
    // stem.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
                                 ? path.substr(0, dot)
                                 : path;
    for (const char* ending : kRecordingEndings) {
        const std::string candidate = stem + ending;
        // A recording is not its own neighbour: for song.wav the .wav candidate is passed over and
        // song.flac is tried next.
        if (candidate != path && IsRegularFile(candidate)) return candidate;
    }
    return {};
}

bool ReplacesAny(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (!input.empty() && platform::SameFile(output, input)) return true;
    }
    return false;
}

}  // namespace voxtrope::studio
