// What a note-mode text says of a note beside its place and its name, as it was written: its
// volume, its FM timbre registers and, detuned, its fine pitch. A note read back from a text
// carries it, so that the text written again after an edit of other notes says of this note what
// it said; the edits move it along with the note (note_edits.h).
#pragma once

#include <cstdint>
#include <vector>

#include "sound_source.h"

namespace voxtrope {

// One tied piece of a detuned note: from `frame` frames after the note's first on, the "@\" value
// `detune`.
struct FinePitch {
    int32_t frame = 0;
    int32_t detune = 0;
};

struct NoteSound {
    bool written = false;                  // false: nothing is fixed, the writer takes it from the frames
    SoundSource source = SoundSource::Fm;  // the chip the values are for
    int name = 0;                          // the note the fine pitch was written on, 57 = A4
    int volume = 0;                        // V 0-15
    uint8_t registers[3] = {};             // y0, y2, y3
    std::vector<FinePitch> pieces;         // ascending frames, the first at 0; empty: not detuned
};

// The "@\" value that sounds `frequency` (Hz) held on note `name` (57 = A4): FM in 1/256 semitone
// from the note, PSG and SCC the tone period's offset as the frame-by-frame text writes it.
int32_t DetuneOf(double frequency, int name, SoundSource source);

// The frequency in Hz the "@\" value `detune` sounds held on note `name`.
double FineFrequency(int32_t detune, int name, SoundSource source);

// The "@\" value of `detune` on a note moved `semitones`: the fine pitch goes along with the note.
int32_t MovedDetune(int32_t detune, int semitones, SoundSource source);

// The "@\" value that sounds as `detune` held on note `from` does, when held on note `to`.
int32_t DetuneOnNote(int32_t detune, int from, int to, SoundSource source);

// The pieces of a note's frames [from, end) (frames after its first; `from` may be below 0 for
// frames before it), counted from `from`: the piece sounding at `from` first.
std::vector<FinePitch> PiecesWithin(const std::vector<FinePitch>& pieces, int32_t from, int32_t end);

}  // namespace voxtrope
