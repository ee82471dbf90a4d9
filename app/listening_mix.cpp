/*
 * Mixes the chip's 16-bit sound and the original's float samples into interleaved 16-bit stereo,
 * the mode choosing what is heard on which side. MixListeningInto fills a range of a caller's
 * buffer; MixListening allocates the whole length and fills it through the same code.
 */
#include "listening_mix.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::studio {
namespace {

// The upper limit stops at 32767/32768, as 1.0 * 32768 would not fit int16_t. So 1.0 gives 32767,
// 0.5 gives 16384 and -1.0 gives -32768.
int16_t Pcm16(double sample) {
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0, 32767.0 / 32768) * 32768));
}

}  // namespace

size_t ListeningLength(size_t chipCount, size_t originalCount, Listening mode) {
    const bool hearChip = mode != Listening::Original;
    const bool hearOriginal = mode != Listening::Chip;
    // With 100 chip and 250 original samples, Chip gives 100 and the other modes 250.
    return std::max(hearChip ? chipCount : 0, hearOriginal ? originalCount : 0);
}

void MixListeningInto(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                      Listening mode, double originalLevel, size_t first, size_t end, int16_t* stereo) {
    const bool hearChip = mode != Listening::Original;
    const bool hearOriginal = mode != Listening::Chip;
    const double level = mode == Listening::Original ? 1.0 : std::clamp(originalLevel, 0.0, 1.0);
    // Cuts a range that runs past the sound; if first is then not below end, nothing is written.
    end = std::min(end, ListeningLength(chipCount, originalCount, mode));
    for (size_t i = first; i < end; ++i) {
        const double c = hearChip && i < chipCount ? chip[i] / 32768.0 : 0;
        const double o = hearOriginal && i < originalCount ? original[i] * level : 0;
        double left = c, right = c;
        switch (mode) {
            case Listening::Chip: break;
            case Listening::Original: left = right = o; break;
            // The sum may leave the range: 0.8 + 0.5 is clipped to 32767 by Pcm16.
            case Listening::Mixed: left = right = c + o; break;
            case Listening::SideBySide: left = o; break;
        }
        // Indexed from the start of the sound, not from first: frame 10 lands in stereo[20] and
        // stereo[21].
        stereo[2 * i] = Pcm16(left);
        stereo[2 * i + 1] = Pcm16(right);
    }
}

std::vector<int16_t> MixListening(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                                  Listening mode, double originalLevel) {
    const size_t count = ListeningLength(chipCount, originalCount, mode);
    std::vector<int16_t> out(count * 2);
    MixListeningInto(chip, chipCount, original, originalCount, mode, originalLevel, 0, count, out.data());
    return out;
}

}  // namespace voxtrope::studio
