// What the fuzz harnesses share: splitting an input into the pieces a harness needs (small
// numbers first, then texts separated by NUL bytes, or the remaining bytes whole), and the check
// of an invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace voxtrope::fuzz {

// Stops the run when an invariant of the code under test does not hold.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next byte, or 0 once the input is used up.
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    // The next two bytes as a little-endian number.
    uint16_t word() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }

    // The bytes up to the next NUL (or the end).
    std::string text() {
        std::string out;
        while (at_ < size_ && data_[at_] != 0) out += static_cast<char>(data_[at_++]);
        if (at_ < size_) ++at_;
        return out;
    }

    const uint8_t* rest() const { return data_ + at_; }
    size_t restSize() const { return size_ - at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace voxtrope::fuzz
