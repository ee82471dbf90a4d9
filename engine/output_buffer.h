// The process-wide area the MML text is written into, and its writers.
#pragma once

#include <charconv>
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

// A write position in an output buffer, for a writer that writes many small pieces: it lives in a
// register while they are written (every write is inline) and goes back into the buffer's cursor
// with finish().
class OutputCursor {
public:
    explicit OutputCursor(OutputBuffer& out) : out_(out), at_(out.bytes + out.cursor) {}

    void byte(char value) { *at_++ = value; }

    void text(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    // The decimal form of `value`, "-" first when negative; at most its first 10 characters.
    void number(int32_t value) {
        if (value >= 0 && value < 10) {  // most numbers of a text: ticks, octaves, many volumes
            byte(static_cast<char>('0' + value));
            return;
        }
        // The longest form, "-2147483648", has 11 characters; only the first 10 count.
        char* end = std::to_chars(at_, at_ + 11, value).ptr;
        at_ = end - at_ > 10 ? at_ + 10 : end;
    }

    // "%" followed by what number writes: a length in ticks.
    void length(int32_t value) {
        byte('%');
        number(value);
    }

    size_t position() const { return static_cast<size_t>(at_ - out_.bytes); }
    void moveTo(size_t position) { at_ = out_.bytes + position; }  // back over what was written after it
    void finish() { out_.cursor = position(); }

private:
    OutputBuffer& out_;
    char* at_;
};

// One piece written at the buffer's cursor, as OutputCursor writes it.
inline void writeByte(OutputBuffer& out, char byte) { out.bytes[out.cursor++] = byte; }

inline void writeText(OutputBuffer& out, std::string_view text) {
    OutputCursor cursor(out);
    cursor.text(text);
    cursor.finish();
}

inline void writeNumber(OutputBuffer& out, int32_t value) {
    OutputCursor cursor(out);
    cursor.number(value);
    cursor.finish();
}

inline void writeLength(OutputBuffer& out, int32_t value) {
    OutputCursor cursor(out);
    cursor.length(value);
    cursor.finish();
}

}  // namespace voxtrope
