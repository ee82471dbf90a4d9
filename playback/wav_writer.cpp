#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace voxtrope::playback {
namespace {

// Little-endian fields into a buffer of known size.
class Fields {
public:
    explicit Fields(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    void number(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes_[at_++] = static_cast<uint8_t>(value >> (8 * i));
    }
    void text(const char* four) {
        std::memcpy(bytes_.data() + at_, four, 4);
        at_ += 4;
    }

private:
    std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes(44 + static_cast<size_t>(dataBytes));
    Fields out(bytes);
    out.text("RIFF");
    out.number(36 + dataBytes, 4);
    out.text("WAVE");
    out.text("fmt ");
    out.number(16, 4);                               // chunk size
    out.number(1, 2);                                // PCM
    out.number(1, 2);                                // one channel
    out.number(static_cast<uint32_t>(rate), 4);
    out.number(static_cast<uint32_t>(rate) * 2, 4);  // bytes a second
    out.number(2, 2);                                // bytes a frame
    out.number(16, 2);                               // bits a sample
    out.text("data");
    out.number(dataBytes, 4);
    for (float sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        out.number(static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
    }
    return bytes;
}

}  // namespace voxtrope::playback
