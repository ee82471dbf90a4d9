// The piano roll of a conversion: the written notes as bars over the frames' own pitch, a
// loudness lane (the frames' amplitude and the written V steps), a lane marking each change of
// timbre (register writes), rests shaded, and frames whose written note lies more than 50 cents
// from their own pitch marked. A plain model that the picture writers (SVG here, the window
// later) draw from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mml_reader.h"

namespace voxtrope::playback {

struct RollNote {
    double start, end;  // seconds
    double pitch;       // the note's sounding pitch in semitones (57 = A4), fine pitch included
    int note;           // the written note
    int volume;         // V 0-15
};

struct RollFrame {
    double time;       // seconds, the frame's centre
    double pitch;      // the frame's own pitch in semitones, or < 0 where it has none
    double amplitude;  // 0-1 of the loudest frame
    bool offPitch;     // the note written for it lies more than 50 cents away
};

struct PianoRoll {
    double seconds = 0;               // the song's length
    int tempo = 120;
    std::vector<RollNote> notes;      // consecutive notes of the same pitch and volume merged
    std::vector<double> restStarts, restEnds;
    std::vector<double> timbreChanges;  // seconds where a register write is made
    std::vector<RollFrame> frames;    // empty without a frame file
    int lowest = 57, highest = 57;    // the pitch range to show, in semitones
};

// A pitch in semitones (57 = A4) as the MML writes it: "O4A+".
std::string NoteName(int semitone);

// Whether a pitch in semitones is a black key (a sharp in the MML's names).
bool IsSharp(int semitone);

// A bar (192 ticks) at the tempo, in seconds.
double BarSeconds(int tempo);

// The roll of the first channel of the score at the tempo, with the frames of `frameFile` (the
// bytes of the .bin the text was converted from) when given.
PianoRoll BuildPianoRoll(const MmlScore& score, int tempo, const std::vector<uint8_t>* frameFile);

// The roll as an SVG document: 100 pixels a second, 8 pixels a semitone.
std::string PianoRollSvg(const PianoRoll& roll);

inline constexpr double kSvgPixelsPerSecond = 100;
inline constexpr double kSvgPixelsPerSemitone = 8;

}  // namespace voxtrope::playback
