// Standard MIDI Files of a score: the notes as the player sounds them, for a sequencer or a DAW.
// Facts from "Standard MIDI Files 1.0" (header and track chunks, variable-length quantities, the
// Set Tempo, Sequence/Track Name, Instrument Name and End of Track meta events), the MIDI 1.0
// detailed document, version 4.2, of the MIDI Manufacturers Association (note on/off, program
// change, pitch bend, registered parameter 0: pitch bend sensitivity), the General MIDI Level 1
// sound set and the DLS Level 1 velocity curve.
//
// The file: format 1, 3600 ticks to a quarter note (one MML tick is 75 MIDI ticks, one 1/60 s
// player tick is `tempo` MIDI ticks) and a first track holding only the tempo (60,000,000 / tempo
// µs a quarter, rounded to the µs), then one track per channel in the text's order (or one per
// part of it, score_parts.h), on MIDI
// channels 1-9 and 11-16 (10 is the drums). Each note sounds from the player tick its event lands
// on (PlayerTickOf) to the next event's, or to the end of the channel's timeline; an event that
// lands on the same tick as the next one is never heard and is left out. A tie ("&") goes on with
// the key already held; the tied note's pitch, if another, becomes a pitch bend, unless it lies
// more than kMidiBendRange semitones from the key, when a new key starts. A note with fine pitch
// ("@\") sounds at the key nearest the frequency the chip plays and bends the rest of the way.
// Tracks with fine pitch or ties first set the bend range by RPN 0.
#pragma once

#include <cstdint>
#include <vector>

#include "mml_reader.h"
#include "playback_error.h"
#include "score_parts.h"

namespace voxtrope::playback {

// Ticks to a quarter note: 48 MML ticks × 75, so that MML ticks and player ticks are whole ticks.
inline constexpr int kMidiDivision = 3600;

// The pitch bend range set by RPN 0 in tracks that bend, in semitones each way.
inline constexpr int kMidiBendRange = 12;

// The MIDI key of an MML note: O4A (57) is key 69.
int MidiKey(int note);

// The note-on velocity of MML volume V0-V15: 3 dB a step down from 127 at V15, as the FM chip's
// and PSG's volume steps go, on the DLS curve (attenuation = 40 · log10(127 / velocity) dB): V11 is
// 64, V7 32, V0 10.
int MidiVelocity(int volume);

// The General MIDI program (0-127) a chip's channel asks for: FM 54 (Synth Voice), PSG 80
// (Lead 1, square), SCC 79 (Ocarina, for its sine).
int MidiProgram(SoundSource chip);

// The bytes of the MIDI file of the score at the tempo (75-320, the dialect's; another is taken
// to the nearest); or, with an empty result, ScoreTooLong in `error` for a score longer than
// kLongestScoreSeconds at the tempo. Within that every delta time fits a variable-length quantity,
// and the file takes at most 15 bytes a note or rest and 60 a track (the first counting the
// header).
std::vector<uint8_t> EncodeMidi(const MmlScore& score, int tempo, PlaybackError& error);

// The same file with a track a part (a song's take) in place of a track a channel: named after the
// part, its instrument in an Instrument Name meta event (none where it has no words), its program,
// and the notes of all its channels on the part's one MIDI channel (1-9, 11-16 by the part's
// place), merged in time. The part's first channel bends as above; a MIDI channel has one pitch
// bend, so the notes of its other channels sound at their nearest keys. EncodeMidi above is this
// with a part a channel, named "9 FM", "4 SCC" …, without instrument words.
std::vector<uint8_t> EncodeMidi(const MmlScore& score, int tempo, const std::vector<ScorePart>& parts,
                                PlaybackError& error);

}  // namespace voxtrope::playback
