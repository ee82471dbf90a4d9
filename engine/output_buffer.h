// The process-wide area the MML text is written into, and its number writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace voxtrope {

// 16 MiB with a write cursor; the text of a conversion is the bytes before the cursor.
// Never cleared: each conversion restarts the cursor at the first byte.
struct OutputBuffer {
    static constexpr size_t kSize = 16 * 1024 * 1024;
    char bytes[kSize];
    size_t cursor;  // bytes written by the current conversion
};

inline void writeByte(OutputBuffer& out, char byte) { out.bytes[out.cursor++] = byte; }

inline void writeText(OutputBuffer& out, std::string_view text) {
    std::memcpy(out.bytes + out.cursor, text.data(), text.size());
    out.cursor += text.size();
}

// The decimal form of `value`, "-" first when negative; at most its first 10 characters.
void writeNumber(OutputBuffer& out, int32_t value);

// "%" followed by what writeNumber writes: a length in ticks.
void writeLength(OutputBuffer& out, int32_t value);

}  // namespace voxtrope
