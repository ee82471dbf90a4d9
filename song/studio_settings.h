// What the studio window's settings panel holds for one conversion, which stage a change of it
// takes back to (the analysis of the recording, or only the conversion of its frames), and whether
// note mode's notes come out of it as they were, so that the musician's edits of them can stay.
// Plain values without Qt, so that the rules are tested on their own.
#pragma once

#include <cstdint>

#include "sound_source.h"

namespace voxtrope::studio {

// The stages a document passes through, first to last; a change re-runs its stage and those after.
enum class Stage : uint8_t {
    Analyse,  // recording → frames (and speech frames): the section, the pitch range, the timbre
    Convert,  // frames → text: chip, tempo, volume, start correction, detune, mode, wave bank
    Render,   // text → sound and roll: only edits of the notes start here
    None,     // nothing changed
};

// What the frames are converted into.
enum class ConversionMode : uint8_t {
    Notes,   // one note per sung note, which the musician may edit
    Frames,  // a note every frame
    Speech,  // the SCC's waveform of the voice every frame, the PSG's noise for consonants
};

// The wave banks speech mode offers: 0, a new waveform every frame, or at most one of
// kSpeechBanks (engine/speech_conversion.h) waveforms.
bool IsWaveBank(int bank);

// The ranges the settings panel offers (the tempo's are the text's, mml::kLowestTempo-kHighestTempo).
inline constexpr int kLowestVolume = 20, kHighestVolume = 200;  // percent
inline constexpr int kHighestStartCorrection = 191;              // ticks
inline constexpr int kLowestLowHz = 30, kHighestLowHz = 2000;    // the pitch range's low end
inline constexpr int kLowestHighHz = 60, kHighestHighHz = 4000;  // and its high end
inline constexpr uint16_t kHighestTimbreWord = 0x7fff;

// A new setting is a field here, its rule (stage, when read, whether notes stay) in
// studio_settings.cpp, its line in the project file (studio_project.cpp), its field in the panel
// and its words.
struct StudioSettings {
    SoundSource chip = SoundSource::Fm;
    int tempo = 120;            // quarter notes a minute, 75-320
    int volumePercent = 100;    // 20-200
    int startCorrection = 0;    // ticks (1/192 whole note), 0-191; the frame-by-frame text's
    bool detune = false;        // write the fine pitch of every sounding frame
    ConversionMode mode = ConversionMode::Notes;
    int bank = 0;               // speech mode's waveforms: 0 (every frame), 32, 64 or 128
    int speechChannels = 1;     // speech mode with bank 0: 1, or 2 for a second SCC channel at 2·f0
    double sectionFrom = 0;     // seconds from the recording's start
    double sectionTo = -1;      // seconds; < 0 for as far as 5 minutes from sectionFrom reach
    double lowestHz = 55;       // the pitch range searched, Hz
    double highestHz = 1000;
    bool fitTimbre = true;      // otherwise every frame gets fixedWord
    uint16_t fixedWord = 0x0821;  // the register word of a fixed timbre (bits 0-14)

    bool operator==(const StudioSettings&) const = default;
};

// Whether every value lies within what the panel offers: the tempo, volume, start correction, a
// wave bank (IsWaveBank) with one or two speech channels, a section from 0 on (its end after its
// start, or below 0 for as far as it reaches), a pitch range low below high within the ranges above.
bool SettingsInRange(const StudioSettings& settings);

// The first stage a change from `before` to `after` re-runs; None when it changes nothing the
// mode reads (speech mode reads only the frames and the bank: the chip is the SCC with the PSG's
// noise, one tick a frame at its own tempo). Speech mode's frames come from the analysis, unless
// `speechHeld`: they were made for the frames at hand already.
Stage FirstStageAffected(const StudioSettings& before, const StudioSettings& after, bool speechHeld = false);

// Whether note mode finds the same notes after the change as before it. The notes are segmented
// from the frames' pitch and loudness alone: chip, tempo, volume, start correction and detune
// change only how they are written, and the timbre only the frames' register words; the section
// and the pitch range make other frames, and another mode other notes. `analysed`: the frames come
// from analysing a recording (false: they are read from a frame file, which the analysis' settings
// leave as it is).
bool KeepsNotes(const StudioSettings& before, const StudioSettings& after, bool analysed);

}  // namespace voxtrope::studio
