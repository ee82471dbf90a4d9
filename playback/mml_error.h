// Where and why the MML reader refused a text: the line, the column and what it found, as values.
// The command line and the window put it into words (texts/error_texts.h).
#pragma once

#include <cstdint>

#include "sound_source.h"

namespace voxtrope::playback {

enum class MmlFault : uint8_t {
    None,
    // At a column of a line.
    NumberExpected,
    NumberTooLong,             // more digits than any length or value takes
    NumberOutside,             // `value` outside `low`-`high`
    ChannelLetterExpected,
    HeaderExpected,            // the header string of `chip` is missing after the letter
    PercentExpected,
    LineShouldEnd,
    SpaceExpected,             // after the channel letter of a body line
    RegisterExpected,          // y is followed by 0, 2 or 3
    CommaExpected,
    OctaveOneDigit,
    RestLengthExpected,        // R without its "%"
    DetuneOnRest,
    UnknownNote,
    NoteBeforeOctave,
    NoteBeforeVolume,
    UnknownCommand,            // `character` holds what stands there
    DetuneWithoutNote,
    BodyLineExpected,          // a line of no declared channel
    TempoChange,               // a second "T" with another tempo, `value` after `high`
    TieWithoutNote,            // "&" where no note comes before it in its channel
    TieOnRest,                 // "&" followed by a rest
    WaveBytesExpected,         // a wave definition is "@Wn=" and 64 hexadecimal digits
    WaveOutOfOrder,            // wave `value` defined where wave `high` is next
    UndefinedWave,             // "@W" names wave `value`, and only `high` waves are defined
    OtherChipCommand,          // "@W" outside an SCC channel, "@N" outside a PSG channel: `chip` is the one it belongs to
    // Of a whole line.
    NoLineEnd,                 // the text's last line has no line end
    StrayControl,              // a CR or NUL inside a line
    EmptyText,
    SecondHeader,              // channel `letter` declared twice
    HeaderLineExpected,
    EmptyLineExpected,         // after the header lines
    MoreTotals,                // more ;TOTAL lines than channels
    TotalMismatch,             // channel `letter`'s lengths add up to `value`, its total says `high`
    OnlyTotals,                // a body line after a ;TOTAL line
    TotalsExpected,            // the text ends before every channel's total
    TieAtEnd,                  // channel `letter` ends on "&"
    ChannelTooLong,            // channel `letter` passes `high` ticks, the reader's limit
};
inline constexpr MmlFault kLastMmlFault = MmlFault::ChannelTooLong;  // keep last

struct MmlError {
    MmlFault fault = MmlFault::None;
    int32_t line = 0;    // from 1
    int32_t column = 0;  // from 1; 0 for a fault of the whole line
    int64_t value = 0, low = 0, high = 0;  // the numbers the fault names (see MmlFault)
    char letter = 0;                       // the channel the fault names
    SoundSource chip = SoundSource::Fm;    // HeaderExpected: the channel's chip
    // UnknownCommand: the bytes of a whole UTF-8 character (1-4 in `characterBytes`), or 0 bytes
    // for a control character or a byte that begins no character, held in character[0].
    char character[4] = {};
    uint8_t characterBytes = 0;

    explicit operator bool() const { return fault != MmlFault::None; }
    bool operator==(const MmlError&) const = default;
};

}  // namespace voxtrope::playback
