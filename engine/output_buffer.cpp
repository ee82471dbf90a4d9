#include "output_buffer.h"

namespace voxtrope {

void writeNumber(OutputBuffer& out, int32_t value) {
    char form[11];
    int length = 0;
    // Digits of the magnitude, computed unsigned so that the most negative value has one too.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) form[length++] = '-';
    while (count > 0) form[length++] = digits[--count];
    writeText(out, std::string_view(form, length > 10 ? 10 : static_cast<size_t>(length)));
}

void writeLength(OutputBuffer& out, int32_t value) {
    writeText(out, "%");
    writeNumber(out, value);
}

}  // namespace voxtrope
