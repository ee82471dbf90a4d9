#include "timbre_table.h"

#include <algorithm>
#include <cmath>

#include "chip_agreement.h"
#include "fm_voice.h"

namespace voxtrope::analyser {

std::vector<uint16_t> TableWords() {
    // MULT 0 (factor ½) is left out: a modulator at half the note's frequency puts components at odd
    // multiples of f/2, so the tone sounds an octave below the note, and the comparison at the
    // note's harmonics cannot see that.
    constexpr int kDistinctMultiples[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14};
    std::vector<uint16_t> words;
    words.reserve(12 * 64 * 32);
    for (int multiple : kDistinctMultiples) {
        for (int level = 0; level < 64; ++level) {
            for (int wave = 0; wave < 32; ++wave) {
                words.push_back(fm::PackWord({static_cast<uint8_t>(multiple), static_cast<uint8_t>(level),
                                              static_cast<uint8_t>(wave)}));
            }
        }
    }
    return words;
}

uint16_t StoredLevel(float levelDb) {
    const double steps = std::round(-static_cast<double>(levelDb) / kStoredLevelStep);
    return static_cast<uint16_t>(std::clamp(steps, 0.0, 65535.0));
}

TimbreTable ComputeTimbreTable() {
    std::vector<uint16_t> words = TableWords();
    const std::vector<float> levels = ComputeTableLevels(words);
    const std::vector<uint16_t> pitches = HighestAgreeingPitches(words);
    std::vector<uint16_t> steps(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) steps[i] = StoredLevel(levels[i]);
    steps.insert(steps.end(), pitches.begin(), pitches.end());
    TimbreTable table;
    table.words = std::move(words);
    table.computed = std::move(steps);
    return table;
}

}  // namespace voxtrope::analyser
