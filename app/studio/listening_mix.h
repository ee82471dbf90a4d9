// What the studio plays: the chip's render, the recording it was converted from, or both, as one
// stereo sound, so that switching between them while playing keeps the place. Plain sums without
// Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrope::studio {

enum class Listening : uint8_t {
    Chip,        // the render in both ears
    Original,    // the recording in both ears
    Mixed,       // both in both ears, the recording at its level L: (chip + L · recording) / (1 + L), never past full scale
    SideBySide,  // the recording in the left ear at its level, the render in the right
};

// Interleaved stereo 16-bit samples of `mode`, from the render (`chip`, 16-bit mono) and the
// recording's section (`original`, full scale ±1, at the same rate), as long as the longer of
// those heard. `originalLevel` (0-1) scales the recording where it is heard beside the render.
std::vector<int16_t> MixListening(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                                  Listening mode, double originalLevel);

// The samples MixListening gives for those counts: the longer of those heard.
size_t ListeningLength(size_t chipCount, size_t originalCount, Listening mode);

// Samples [first, end) of that mix written again into `stereo` (which holds the whole mix), as
// after an edit that changed the render only there.
void MixListeningInto(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                      Listening mode, double originalLevel, size_t first, size_t end, int16_t* stereo);

// Samples [first, first + count) of that mix into `out` (2 · count values; past the mix's length
// silence), for a mix made as it is heard.
void MixListeningBlock(const int16_t* chip, size_t chipCount, const float* original, size_t originalCount,
                       Listening mode, double originalLevel, size_t first, size_t count, int16_t* out);

}  // namespace voxtrope::studio
