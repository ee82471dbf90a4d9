/*
 * Decides how much of the work a change of settings forces to run again, and whether edited notes
 * outlive it. The tests go from the costliest stage down, so the first difference met gives the
 * earliest stage needed. A change of section, pitch range or timbre asks for analysis before the
 * mode is looked at.
 */
#include "studio_settings.h"

namespace voxtrope::studio {

Stage FirstStageAffected(const StudioSettings& before, const StudioSettings& after, bool speechHeld) {
    if (before.sectionFrom != after.sectionFrom || before.sectionTo != after.sectionTo ||
        before.lowestHz != after.lowestHz || before.highestHz != after.highestHz ||
        before.fitTimbre != after.fitTimbre || (!after.fitTimbre && before.fixedWord != after.fixedWord)) {
        return Stage::Analyse;
    }
    const bool speech = after.mode == ConversionMode::Speech;
    // Speech mode needs speech frames; with speechHeld true they are at hand, and the mode test
    // below settles for Convert.
    if (speech && before.mode != ConversionMode::Speech && !speechHeld) return Stage::Analyse;
    if (before.mode != after.mode) return Stage::Convert;
    if (speech) {
        return before.bank != after.bank || before.speechChannels != after.speechChannels ? Stage::Convert : Stage::None;
    }
    if (before.chip != after.chip || before.tempo != after.tempo || before.volumePercent != after.volumePercent ||
        before.startCorrection != after.startCorrection || before.detune != after.detune) {
        return Stage::Convert;
    }
    // What is left (the fixed word while the timbre is fitted, the bank outside speech mode)
    // changes nothing yet.
    return Stage::None;
}

bool KeepsNotes(const StudioSettings& before, const StudioSettings& after, bool analysed) {
    if (before.mode != ConversionMode::Notes || after.mode != ConversionMode::Notes) return false;
    // Frames that were not analysed here do not depend on the section or pitch range.
    if (!analysed) return true;
    return before.sectionFrom == after.sectionFrom && before.sectionTo == after.sectionTo &&
           before.lowestHz == after.lowestHz && before.highestHz == after.highestHz;
}

}  // namespace voxtrope::studio
