// Reading back the MML text the converter writes, strictly: header lines ("9 @15Q0L%2"), an empty
// line, body lines of register, volume, detune, octave, note and rest commands, and one
// ";TOTAL R%n" line per channel, with CR LF or LF line ends. A hand-edited body line may hold
// spaces and tabs between its commands, after its channel letter and at its end, as MML players
// read them; never inside a command. Anything else is an error that names its line and column
// (mml_error.h), and so is a channel whose lengths do not add up to its total.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "mml_error.h"
#include "sound_source.h"

namespace voxtrope::playback {

// One note or rest with everything in force when it sounds. Kept small: a text of one-letter
// notes holds one of these per letter.
struct MmlEvent {
    int64_t start = 0;        // ticks (1/192 whole note) from the channel's start
    int32_t ticks = 0;        // length, ≥ 1
    int16_t detune = 0;       // FM: 1/256 semitone above the note; PSG and SCC: period offset in 1/8 steps from 440 Hz
    int16_t note = 0;         // 12 × octave + pitch class (57 is A4) of a note, 0-107
    uint16_t wave = 0;        // SCC: 0 the header's sine, n + 1 the score's wave n ("@Wn")
    int8_t volume = 0;        // V 0-15
    uint8_t noise = 0;        // PSG: 0 the tone, 1-31 the noise at that period in its place ("@Nn")
    bool rest : 1 = false;
    bool detuned : 1 = false;  // a "@\" command applies to this note
    bool tied : 1 = false;     // "&" joins it to the note before: the same sung note goes on
    uint8_t registers[3] = {};  // the values last set by y0, y2, y3 (0 before any)
};
static_assert(sizeof(MmlEvent) <= 24);

struct MmlChannel {
    char letter = '9';        // the channel letter: 1-3 PSG, 4-8 SCC, 9 and a-d FM
    SoundSource chip = SoundSource::Fm;
    int32_t defaultLength = 0;
    int64_t totalTicks = 0;   // from the ;TOTAL line; the events add up to it
    std::vector<MmlEvent> events;
};

// An SCC waveform: 32 signed bytes played from the first.
using SccWave = std::array<int8_t, 32>;

struct MmlScore {
    std::vector<MmlChannel> channels;  // in the order of their header lines
    std::vector<SccWave> waves{};      // "@Wn=…" definitions, wave n at index n
    int tempo = 0;  // beats a minute from a "T" command (75-320); 0 when the text does not say
};

// No channel is too long: the totals' own limit.
inline constexpr int64_t kUnlimitedTicks = INT32_MAX;

// Reads the text into `score`, or says where and why it is no such text (for instance line 3,
// column 14: UnknownCommand 'Q'). A UTF-8 byte order mark before the text is passed over. A
// channel longer than `longestTicks` is refused as soon as its lengths pass it (ChannelTooLong,
// with the score left empty), so that a text can never ask for more memory than a few times its
// own size.
MmlError ReadMml(std::string_view text, MmlScore& score, int64_t longestTicks = kUnlimitedTicks);

}  // namespace voxtrope::playback
