// The piano roll of a conversion: the written notes as bars over the frames' own pitch, a
// loudness lane (the frames' amplitude and the written V steps), a lane marking each change of
// timbre (register writes), rests shaded, and frames whose written note lies more than 50 cents
// from their own pitch marked. Every channel of the text is shown, each in a colour of its own (or
// each part, a song's take, in one of its own). A plain model without Qt that the pictures draw
// from: the SVG (piano_roll_svg.h) and the preview window's roll.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mml_reader.h"
#include "score_parts.h"

namespace voxtrope::playback {

struct RollNote {
    double start, end;  // seconds
    double pitch;       // the note's sounding pitch in semitones (57 = A4), fine pitch included,
                        // held within kLowestShownPitch-kHighestShownPitch
    int note;           // the written note
    int volume;         // V 0-15
};

// One channel of the text: its notes are roll.notes[firstNote, endNote), in time order.
struct RollChannel {
    char letter;    // the MML channel letter
    SoundSource chip;
    size_t firstNote, endNote;
};

struct RollFrame {
    double time;       // seconds, the frame's centre
    double pitch;      // the frame's own pitch in semitones, or < 0 where it has none
    double amplitude;  // 0-1 of the loudest frame
    bool offPitch;     // the note written for it lies more than 50 cents away
};

struct PianoRoll {
    double seconds = 0;               // the song's length: its longest channel
    double origin = 0;                // the recording's time at the song's start, in seconds: where
                                      // its section starts (the time axis shows the recording's time)
    int tempo = 120;
    std::vector<RollChannel> channels;  // in the text's order; the frames belong to the first
    std::vector<RollNote> notes;      // channel by channel; consecutive notes of the same pitch and volume merged
    std::vector<double> restStarts, restEnds;  // where no channel sounds, in time order
    std::vector<double> timbreChanges;  // seconds where a register write is made, in time order
    std::vector<RollFrame> frames;    // empty without a frame file
    int lowest = 57, highest = 57;    // the pitch range to show, in semitones
    // A song's takes: each part's channels drawn in the part's colour, the legend naming the
    // parts; empty for a text, whose channels each have their own colour.
    std::vector<ScorePart> parts;
};

// The pitches the axis can show: the notes the MML can write, O0C to O8B. Pitches beyond them
// (a fine pitch far off, a frame file's stray word) are drawn at the edge.
inline constexpr int kLowestShownPitch = 0;
inline constexpr int kHighestShownPitch = 107;

// The notes of roll.channels[channel], in time order.
std::span<const RollNote> ChannelNotes(const PianoRoll& roll, size_t channel);

// The colours a channel is drawn in, by its place in the text (cycling after six): its notes and
// its V steps. The first channel keeps the colours a single channel has always had.
const char* ChannelNoteColour(size_t channel);
const char* ChannelVolumeColour(size_t channel);

// The parts a roll is drawn in: its own (a song's takes), or one a channel named by its letter
// and chip in the channel's colour.
std::vector<ScorePart> PartsOf(const PianoRoll& roll);
// The colours' index a channel is drawn in: its part's, or its place in the text.
size_t ChannelColour(const PianoRoll& roll, size_t channel);

// A channel as a legend names it: "9 FM", "1 PSG", "4 SCC".
std::string ChannelLabel(const RollChannel& channel);

// A pitch in semitones (57 = A4) as the MML writes it: "O4A+".
std::string NoteName(int semitone);

// Whether a pitch in semitones is a black key (a sharp in the MML's names).
bool IsSharp(int semitone);

// The rows the keyboard names: every C and every pitch a note is written at. labelled[p - lowest]
// for the pitches lowest-highest of the roll.
std::vector<bool> LabelledRows(const PianoRoll& roll);

// A bar (192 ticks) at the tempo, in seconds.
double BarSeconds(int tempo);

// The roll of every channel of the score at the tempo, with the frames of `frameFile` (the bytes
// of the .bin the text was converted from) when given.
PianoRoll BuildPianoRoll(const MmlScore& score, int tempo, const std::vector<uint8_t>* frameFile);

}  // namespace voxtrope::playback
