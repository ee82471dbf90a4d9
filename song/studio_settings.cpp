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
    const bool section = s.sectionFrom >= 0 && std::isfinite(s.sectionFrom) &&
                         (s.sectionTo < 0 || (std::isfinite(s.sectionTo) && s.sectionTo > s.sectionFrom));
    return s.tempo >= mml::kLowestTempo && s.tempo <= mml::kHighestTempo && s.volumePercent >= kLowestVolume &&
           s.volumePercent <= kHighestVolume && s.startCorrection >= 0 && s.startCorrection <= kHighestStartCorrection &&
           bank && (s.speechChannels == 1 || s.speechChannels == 2) && section && s.lowestHz >= kLowestLowHz &&
           s.lowestHz <= kHighestLowHz && s.highestHz >= kLowestHighHz && s.highestHz <= kHighestHighHz &&
           s.lowestHz < s.highestHz && s.fixedWord <= kHighestTimbreWord;
}

namespace {

// When a conversion reads a setting.
enum class Read : uint8_t {
    Always,
    OutsideSpeech,  // note mode and frame by frame (speech mode writes the SCC at its own tempo)
    InSpeech,       // speech mode only
    FixedTimbre,    // while the timbre is not fitted
};

// Each setting once: the first stage a change of it re-runs, when it is read, and whether note
// mode finds the same notes after it in frames analysed from a recording. A new setting gets its
// line here, or the build stops (the count below).
struct Rule {
    bool (*differs)(const StudioSettings&, const StudioSettings&);
    Stage stage;
    Read read;
    bool keepsNotes;
};

#define VOXTROPE_DIFFERS(field) [](const StudioSettings& a, const StudioSettings& b) { return a.field != b.field; }
constexpr Rule kRules[] = {
    {VOXTROPE_DIFFERS(chip), Stage::Convert, Read::OutsideSpeech, true},
    {VOXTROPE_DIFFERS(tempo), Stage::Convert, Read::OutsideSpeech, true},
    {VOXTROPE_DIFFERS(volumePercent), Stage::Convert, Read::OutsideSpeech, true},
    {VOXTROPE_DIFFERS(startCorrection), Stage::Convert, Read::OutsideSpeech, true},
    {VOXTROPE_DIFFERS(detune), Stage::Convert, Read::OutsideSpeech, true},
    {VOXTROPE_DIFFERS(mode), Stage::Convert, Read::Always, false},  // into speech mode: Analyse, see below
    {VOXTROPE_DIFFERS(bank), Stage::Convert, Read::InSpeech, true},
    {VOXTROPE_DIFFERS(speechChannels), Stage::Convert, Read::InSpeech, true},
    {VOXTROPE_DIFFERS(sectionFrom), Stage::Analyse, Read::Always, false},
    {VOXTROPE_DIFFERS(sectionTo), Stage::Analyse, Read::Always, false},
    {VOXTROPE_DIFFERS(lowestHz), Stage::Analyse, Read::Always, false},
    {VOXTROPE_DIFFERS(highestHz), Stage::Analyse, Read::Always, false},
    {VOXTROPE_DIFFERS(fitTimbre), Stage::Analyse, Read::Always, true},  // the timbre changes only the register words
    {VOXTROPE_DIFFERS(fixedWord), Stage::Analyse, Read::FixedTimbre, true},
};
#undef VOXTROPE_DIFFERS

// The number of fields of an aggregate: the most values it can be initialised from.
struct AnyField {
    template <class T>
    constexpr operator T() const noexcept;  // never called: only named in requires-expressions
};
template <class T, class... Fields>
constexpr size_t FieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return FieldCount<T, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}
static_assert(FieldCount<StudioSettings>() == std::size(kRules), "every setting has its rule in kRules");

bool IsRead(Read read, const StudioSettings& after) {
    switch (read) {
        case Read::Always: return true;
        case Read::OutsideSpeech: return after.mode != ConversionMode::Speech;
        case Read::InSpeech: return after.mode == ConversionMode::Speech;
        case Read::FixedTimbre: return !after.fitTimbre;
    }
    return true;
}

}  // namespace

Stage FirstStageAffected(const StudioSettings& before, const StudioSettings& after, bool speechHeld) {
    Stage first = Stage::None;
    for (const Rule& rule : kRules) {
        if (!rule.differs(before, after) || !IsRead(rule.read, after)) continue;
        first = std::min(first, rule.stage);
    }
    // Speech mode's frames come from the analysis, unless they were made for these frames already.
    if (before.mode != after.mode && after.mode == ConversionMode::Speech && !speechHeld) return Stage::Analyse;
    return first;
}

bool KeepsNotes(const StudioSettings& before, const StudioSettings& after, bool analysed) {
    if (before.mode != ConversionMode::Notes || after.mode != ConversionMode::Notes) return false;
    if (!analysed) return true;
    return std::none_of(std::begin(kRules), std::end(kRules),
                        [&](const Rule& rule) { return !rule.keepsNotes && rule.differs(before, after); });
}

}  // namespace voxtrope::studio
