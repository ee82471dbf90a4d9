/*
 * Judges the studio's settings and keeps no state: whether a set of them is in range, which stage
 * has to run again after a change, and whether the edited notes outlast it. The last two questions
 * are answered apart from each other, so one change can call for a new analysis and still keep the
 * notes, as another timbre does in notes mode.
 */
#include "studio_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "mml_dialect.h"
#include "speech_conversion.h"

namespace voxtrope::studio {

bool IsWaveBank(int bank) {
    return bank == 0 || std::find(std::begin(kSpeechBanks), std::end(kSpeechBanks), bank) != std::end(kSpeechBanks);
}

bool SettingsInRange(const StudioSettings& s) {
    const bool bank = IsWaveBank(s.bank);
    // A negative end means an open one and passes with any valid start. From 2 to 2 is refused,
    // and so is a NaN at either end.
    const bool section = s.sectionFrom >= 0 && std::isfinite(s.sectionFrom) &&
                         (s.sectionTo < 0 || (std::isfinite(s.sectionTo) && s.sectionTo > s.sectionFrom));
    return s.tempo >= mml::kLowestTempo && s.tempo <= mml::kHighestTempo && s.volumePercent >= kLowestVolume &&
           s.volumePercent <= kHighestVolume && s.startCorrection >= 0 && s.startCorrection <= kHighestStartCorrection &&
           bank && (s.speechChannels == 1 || s.speechChannels == 2) && section && s.lowestHz >= kLowestLowHz &&
           s.lowestHz <= kHighestLowHz && s.highestHz >= kLowestHighHz && s.highestHz <= kHighestHighHz &&
           s.lowestHz < s.highestHz && s.fixedWord <= kHighestTimbreWord;
}


// The earliest stage wins, so what touches the analysis is tested before what only touches the
// conversion. A fixed word counts only while the new settings do not fit the timbre.
Stage FirstStageAffected(const StudioSettings& before, const StudioSettings& after, bool speechHeld) {
    if (before.sectionFrom != after.sectionFrom || before.sectionTo != after.sectionTo ||
        before.lowestHz != after.lowestHz || before.highestHz != after.highestHz ||
        before.fitTimbre != after.fitTimbre || (!after.fitTimbre && before.fixedWord != after.fixedWord)) {
        return Stage::Analyse;
    }
    const bool speech = after.mode == ConversionMode::Speech;
    // Entering speech mode needs the analysis only where no speech is held yet; otherwise the mode
    // change below asks for a conversion alone.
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
    // Before an analysis, another section or pitch range is no reason to drop the notes. After
    // one, moving the section's end from 5 to 6 seconds drops them, while another chip or tempo
    // does not.
    if (!analysed) return true;
    return before.sectionFrom == after.sectionFrom && before.sectionTo == after.sectionTo &&
           before.lowestHz == after.lowestHz && before.highestHz == after.highestHz;
}

}  // namespace voxtrope::studio
