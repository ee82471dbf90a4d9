#include "output_buffer.h"

#include <charconv>

namespace voxtrope {

void writeNumber(OutputBuffer& out, int32_t value) {
    if (value >= 0 && value < 10) {  // most numbers of a text: ticks, octaves, many volumes
        out.bytes[out.cursor++] = static_cast<char>('0' + value);
        return;
    }
    // The longest form, "-2147483648", has 11 characters; only the first 10 count.
    char* at = out.bytes + out.cursor;
    const char* end = std::to_chars(at, at + 11, value).ptr;
    const auto length = static_cast<size_t>(end - at);
    out.cursor += length > 10 ? 10 : length;
}

void writeLength(OutputBuffer& out, int32_t value) {
    out.bytes[out.cursor++] = '%';
    writeNumber(out, value);
}

}  // namespace voxtrope
