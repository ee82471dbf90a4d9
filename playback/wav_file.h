// A score rendered straight into a WAV file on disk, a block at a time: memory stays the same
// however long the song is, and the file is saved the safe way (an older file keeps its bytes on
// any failure).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_error.h"
#include "mml_reader.h"

namespace voxtrope::playback {

// Renders the score at the tempo into a 16-bit mono WAV file at `rate` Hz. CannotCreate or
// CannotWrite for a file that cannot be created or written.
FileError SaveRenderedWav(const MmlScore& score, int tempo, int rate, const std::string& path);

// A stem: only the score's channels `channels`, their sum unbent (RenderChannelsInBlocks), as
// long as the whole score, into a 16-bit mono WAV file at `rate` Hz; failures as above.
FileError SaveStemWav(const MmlScore& score, const std::vector<size_t>& channels, int tempo, int rate,
                      const std::string& path);

}  // namespace voxtrope::playback
