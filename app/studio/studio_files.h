// The files a studio document involves besides the one opened: the recording a text or a frame
// file was made from, found beside it, and whether a save would land on a file the document is
// made from however its name reaches it. Plain calls without Qt, so that the rules are tested on
// their own. Paths are native byte strings.
#pragma once

#include <string>
#include <vector>

namespace voxtrope::studio {

// The name endings of the recordings the studio opens (the formats libsndfile reads).
inline constexpr const char* kRecordingEndings[] = {".wav", ".flac", ".ogg", ".oga", ".opus", ".aif",
                                                    ".aiff", ".aifc", ".au", ".caf", ".w64", ".mp3"};

// The recording beside a text or a frame file (NAME.txt or NAME.bin: NAME.wav, NAME.flac, … in
// the order above, the first that is a regular file), or "" when there is none.
std::string RecordingBeside(const std::string& path);

// Whether writing at `output` would replace one of `inputs` ("" entries ignored): the same path,
// a symbolic link to it, a hard link of it. A file not there yet replaces nothing.
bool ReplacesAny(const std::string& output, const std::vector<std::string>& inputs);

// `path` made absolute and lexically normal, as Open Recent and a project keep it; as it is where
// that fails.
std::string AbsolutePath(const std::string& path);

// Whether `path` names a regular file (a link to one included).
bool IsRegularFile(const std::string& path);

}  // namespace voxtrope::studio
