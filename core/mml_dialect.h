// The MML the converter writes and the player reads, in one place: channel letters and header
// strings per sound source, note names, the total line, and the length of a tick.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "frame_record.h"
#include "sound_source.h"

namespace voxtrope::mml {

// Channel letters in order: PSG 1-3, SCC 4-8, FM 9 and a-d.
inline constexpr std::string_view kChannelLetters = "123456789abcd";

// The first channel letter of a source: '1', '4' or '9'.
char FirstChannelLetter(SoundSource source);

// The source a channel letter belongs to; false for a letter that names no channel.
bool SourceOfLetter(char letter, SoundSource& source);

// What follows the channel letter on a header line, before "%" and the default length:
// " L" (PSG), " @00L" (SCC, the sine waveform), " @15Q0L" (FM, the user instrument).
std::string_view HeaderString(SoundSource source);

// The source's name as the programs show it: "PSG", "SCC", "FM".
std::string_view SourceName(SoundSource source);

// The FM registers a text sets, "y0,", "y2," and "y3," and their value: 0x00, 0x02 and 0x03.
inline constexpr char kRegisterDigits[3] = {'0', '2', '3'};

// Every line of a text the converter writes ends so.
inline constexpr std::string_view kLineEnd = "\r\n";

// The note names by pitch class, C = 0; a sharp is written "+".
inline constexpr std::string_view kNoteNames[12] = {"C", "C+", "D", "D+", "E", "F", "F+", "G", "G+", "A", "A+", "B"};

// The line that ends each channel: this, then "%" and the channel's total ticks.
inline constexpr std::string_view kTotalLine = "  ;TOTAL R";

// Notes are 12 × octave + pitch class, O0C (0) to O8B (107); 57 is A4 (440 Hz).
inline constexpr int kHighestNote = 107;
inline constexpr int kNoteA4 = 57;
inline constexpr double kA4Hz = 440.0;

// The frequency of a pitch in semitones on the notes' scale (57 = A4, fractions between), and the
// pitch of a frequency.
inline double PitchFrequency(double pitch) { return kA4Hz * std::exp2((pitch - kNoteA4) / 12); }
inline double FrequencyPitch(double hz) { return kNoteA4 + 12 * std::log2(hz / kA4Hz); }

// The tempos a text is written and played at, beats a minute; a text may say its own ("T120").
inline constexpr int kLowestTempo = 75;
inline constexpr int kHighestTempo = 320;

// Speech texts (voxtrope-cli --speech) add three things. SCC waveforms are defined on lines of
// their own between the header lines and the empty line: "@W", the wave's number, "=" and 64
// upper-case hexadecimal digits, the 32 signed bytes (two's complement) the chip plays in order;
// waves are numbered 0, 1, 2 … in the order they are defined. In an SCC channel's body "@Wn" plays
// wave n from its next note on (before any, the header's @00 sine). In a PSG channel's body "@Nn"
// makes its next notes the noise generator at period n (1-31) in place of the tone, "@N0" the tone
// again; a noise note's volume is its V, its name only holds its place.
inline constexpr std::string_view kWaveCommand = "@W";
inline constexpr std::string_view kNoiseCommand = "@N";
inline constexpr int kWaveBytes = 32;
// A speech text's SCC channels (4, and 5 for the upper harmonics or an s's buzz) each define at
// most one new wave a frame: the reader takes as many as that makes for the longest frame file.
inline constexpr int kSpeechSccChannels = 2;
inline constexpr int kMostWaves = kSpeechSccChannels * kMaxFrames;
inline constexpr int kHighestNoisePeriod = 31;
// Speech texts say T75: one MML tick is then one 1/60 s frame (48 ticks a beat, 75 beats a minute).
inline constexpr int kSpeechTempo = 75;

// Lengths are in ticks: 192 to a whole note, 48 to a quarter note (a beat of the tempo).
inline constexpr int kTicksPerWholeNote = 192;
inline constexpr int kTicksPerBeat = 48;

// `ticks` at `tempo` beats a minute (1 or more), in seconds.
inline double TicksToSeconds(int64_t ticks, int tempo) {
    return static_cast<double>(ticks) * 60.0 / (kTicksPerBeat * static_cast<double>(tempo));
}

}  // namespace voxtrope::mml
