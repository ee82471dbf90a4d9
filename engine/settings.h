// The options of one conversion: how the field texts become them, what the process remembers
// between conversions, and the five checks that run before anything is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion_error.h"
#include "frame_record.h"
#include "sound_source.h"

namespace voxtrope {

// Frames per second of a track: 15, 20, 30 or 60; 0 means no unit was chosen.
using FrameUnit = int32_t;

// Every frame file has one frame every 1/60 s.
inline constexpr FrameUnit kFileFrameUnit = kFramesPerSecond;

// Every option of one conversion.
struct ConversionSettings {
    std::string inputPath;            // trailing white space already removed
    int32_t tempo = 0;                // T: quarter notes per minute; 75-320 passes
    int32_t measuredTempo = 0;        // X: a tempo × 1000; within 5000 of tempo × 1000 passes
    bool measuredTempoGiven = false;  // the tempo text held a "/": drift correction is on
    int32_t volumePercent = 0;        // percent; 20-200 passes
    int32_t startCorrection = 0;      // C: ticks (1/192 whole note); 0-191 passes
    SoundSource soundSource = SoundSource::Fm;
    int32_t channelCount = 1;         // output channels; always 1
    bool detune = false;              // write the fine pitch of every sounding frame
    FrameUnit frameUnit = 0;          // U; 0 lets the remembered unit stand in
    int32_t framesPerLine = 5;        // frames per body line of the text; always 5
};

// Values kept for the life of the process; the dialog shows the first three when it opens.
struct RememberedSettings {
    int32_t tempo = 120;
    int32_t volumePercent = 100;
    int32_t startCorrection = 0;
    FrameUnit frameUnit = 0;
};

// The controls' state as the dialog (or the command line) holds it, before capture.
struct SettingsFields {
    std::string path;
    std::string tempo;       // "T" or "T/X"
    std::string volume;
    std::string correction;
    bool detuneOff = true;   // the "無し" radio is checked
    SoundSource soundSource = SoundSource::Fm;
    FrameUnit frameUnit = kFileFrameUnit;  // 0 when no unit radio is checked
};

// The integer value of a number field, read as atoi reads it: leading white space, an optional
// sign, digits up to the first other byte, 0 without digits. Values beyond 32 bits saturate.
int32_t ParseNumberField(std::string_view text);

struct TempoField {
    int32_t tempo = 0;
    int32_t measuredTempo = 0;
    bool measuredTempoGiven = false;
};

// Splits the tempo text at its first "/": the tempo before it, the measured tempo behind it.
// Without a "/" the measured tempo is tempo × 1000 (saturated to 32 bits).
TempoField ParseTempoField(std::string_view text);

// The text without its trailing space, tab, line feed, vertical tab, form feed and carriage return.
std::string TrimTrailingWhiteSpace(std::string_view text);

// The settings record for the given field values.
ConversionSettings SettingsFromFields(const SettingsFields& fields);

// Applies the five checks in order; returns the first failing check's problem (TempoRange to
// NotBinFile), or none when all pass. Updates `remembered` as each check passes (the tempo before
// the first check).
ConversionError CheckSettings(const ConversionSettings& settings, RememberedSettings& remembered);

// The first four of them, the checks of the options without the input's path: for a conversion
// in memory, which has none.
ConversionError CheckOptions(const ConversionSettings& settings, RememberedSettings& remembered);

// CheckSettings' message (ConversionMessage), "" when all pass.
std::string ValidateSettings(const ConversionSettings& settings, RememberedSettings& remembered);

}  // namespace voxtrope
