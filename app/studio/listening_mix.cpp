/*
 * Mixes two mono sources into interleaved stereo, working out each sample independently of the
 * others. MixListeningBlock does the arithmetic, MixListeningInto clips a range to the mix and
 * puts it in its place, and MixListening runs that over the whole length, so a part written again
 * matches a full mix.
 */
#include "listening_mix.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::studio {
namespace {

int16_t Pcm16(double sample) {
    // The top is 32767 and not 32768, which int16_t cannot hold: 1.0 gives 32767, -1.0 gives
    // -32768.
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0, 32767.0 / 32768) * 32768));
}

}  // namespace

size_t ListeningLength(size_t chipCount, size_t originalCount, Listening mode) {
    const bool hearChip = mode != Listening::Original;
    const bool hearOriginal = mode != Listening::Chip;
    return std::max(hearChip ? chipCount : 0, hearOriginal ? originalCount : 0);
}

void MixListeningBlock(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                       Listening mode, double originalLevel, size_t first, size_t count, int16_t* out) {
    const bool hearChip = mode != Listening::Original;
    const bool hearOriginal = mode != Listening::Chip;
    // Heard alone, the recording ignores originalLevel.
    const double level = mode == Listening::Original ? 1.0 : std::clamp(originalLevel, 0.0, 1.0);
    const size_t length = ListeningLength(chipCount, originalCount, mode);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = first + k;
        double left = 0, right = 0;
        if (i < length) {
            // The shorter source counts as zero past its end, while Mixed goes on dividing: a
            // render sample of 16384 with no recording left, at level 1, comes out as 8192.
            const double c = hearChip && i < chipCount ? chip[i] / 32768.0 : 0;
            const double o = hearOriginal && i < originalCount ? original[i] * level : 0;
            left = right = c;
            switch (mode) {
                case Listening::Chip: break;
                case Listening::Original: left = right = o; break;
                // Each at most full scale: their sum over 1 + L never goes past it.
                case Listening::Mixed: left = right = (c + o) / (1 + level); break;
                case Listening::SideBySide: left = o; break;
            }
        }
        out[2 * k] = Pcm16(left);
        out[2 * k + 1] = Pcm16(right);
    }
}

void MixListeningInto(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                      Listening mode, double originalLevel, size_t first, size_t end, int16_t* stereo) {
    end = std::min(end, ListeningLength(chipCount, originalCount, mode));
    // This also keeps end - first from wrapping around, as both are unsigned.
    if (first >= end) return;
    // The block writes from the start of its target, so the pointer moves on by two values per
    // sample: first 100 begins at stereo[200].
    MixListeningBlock(chip, chipCount, original, originalCount, mode, originalLevel, first, end - first,
                      stereo + 2 * first);
}

std::vector<int16_t> MixListening(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                                  Listening mode, double originalLevel) {
    const size_t count = ListeningLength(chipCount, originalCount, mode);
    std::vector<int16_t> out(count * 2);
    MixListeningInto(chip, chipCount, original, originalCount, mode, originalLevel, 0, count, out.data());
    return out;
}

}  // namespace voxtrope::studio
