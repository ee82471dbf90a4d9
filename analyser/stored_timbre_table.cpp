// BuildTimbreTable: the table from the values timbre_table_generator wrote when the analyser was
// built (stored_timbre_levels.cpp in the build folder, which holds the levels as 16-bit steps and
// the highest pitches).
#include <cstddef>

#include "timbre_table.h"

extern "C" const uint16_t voxtrope_stored_timbre_levels[];
extern "C" const std::size_t voxtrope_stored_timbre_level_count;

namespace voxtrope::analyser {

TimbreTable BuildTimbreTable() {
    std::vector<uint16_t> words = TableWords();
    if (voxtrope_stored_timbre_level_count != TableValueCount(words.size())) return ComputeTimbreTable();  // a generator out of step
    TimbreTable table;
    table.words = std::move(words);
    table.stored = voxtrope_stored_timbre_levels;
    return table;
}

}  // namespace voxtrope::analyser
