// BuildTimbreTable: the table from the levels timbre_table_generator wrote when the analyser was
// built (stored_timbre_levels.cpp in the build folder, which holds them as 16-bit steps).
#include <cstddef>

#include "timbre_table.h"

extern "C" const uint16_t voxtrope_stored_timbre_levels[];
extern "C" const std::size_t voxtrope_stored_timbre_level_count;

namespace voxtrope::analyser {

TimbreTable BuildTimbreTable() {
    std::vector<uint16_t> words = TableWords();
    const size_t count = static_cast<size_t>(kTableHarmonics) * words.size();
    if (voxtrope_stored_timbre_level_count != count) return ComputeTimbreTable();  // a generator out of step
    TimbreTable table;
    table.words = std::move(words);
    table.stored = voxtrope_stored_timbre_levels;
    return table;
}

}  // namespace voxtrope::analyser
