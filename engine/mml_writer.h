// The MML writer: turns the cells of the output channel into the text of one conversion, one
// header line, body lines of five frames and a trailer with the total length in ticks.
#pragma once

#include <cstdint>

#include "channel_cells.h"
#include "output_buffer.h"
#include "settings.h"

namespace voxtrope {

// The converter's writer (the playback side reads the same text with ReadMml, mml_reader.h).
class MmlWriter {
public:
    // Writes the whole text into `out` from its first byte; the cursor then marks its end.
    // `records` are the analysed records of `frameCount` frames (1-18000); cells of frames past
    // the end must be zero.
    static void write(const ConversionSettings& settings, const uint8_t* records, int32_t frameCount,
                      const CellTable& cells, OutputBuffer& out);
};

}  // namespace voxtrope
