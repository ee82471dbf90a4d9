#include "studio_settings.h"

namespace voxtrope::studio {

Stage FirstStageAffected(const StudioSettings& before, const StudioSettings& after) {
    if (before.sectionFrom != after.sectionFrom || before.sectionTo != after.sectionTo ||
        before.lowestHz != after.lowestHz || before.highestHz != after.highestHz ||
        before.fitTimbre != after.fitTimbre || (!after.fitTimbre && before.fixedWord != after.fixedWord)) {
        return Stage::Analyse;
    }
    if (before.chip != after.chip || before.tempo != after.tempo || before.volumePercent != after.volumePercent ||
        before.startCorrection != after.startCorrection || before.detune != after.detune ||
        before.noteMode != after.noteMode) {
        return Stage::Convert;
    }
    // What is left (the fixed word while the timbre is fitted) changes nothing yet.
    return Stage::None;
}

bool KeepsNotes(const StudioSettings& before, const StudioSettings& after, bool analysed) {
    if (!before.noteMode || !after.noteMode) return false;
    if (!analysed) return true;
    return before.sectionFrom == after.sectionFrom && before.sectionTo == after.sectionTo &&
           before.lowestHz == after.lowestHz && before.highestHz == after.highestHz;
}

}  // namespace voxtrope::studio
