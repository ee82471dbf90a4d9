// Sung notes from a frame track: each note the voice sings becomes one note with its first frame,
// its length and its pitch, however its pitch glides or shakes on the way. A note-level hidden
// Markov model after Mauch et al., "Computer-aided melody note transcription using the Tony
// software: accuracy and efficiency" (TENOR 2015): per semitone an attack and a stable state, and
// silence; decoded by Viterbi over the frames' pitches and voicing. Repeated notes of one pitch are
// told apart by the consonant gap or the dip in loudness between them.
#pragma once

#include <cstdint>
#include <vector>

#include "note_sound.h"

namespace voxtrope {

// One 1/60 s frame as the segmentation reads it.
struct NoteFrame {
    double pitch = 0;     // semitones, 57 = A4 (440 Hz); meaningful only when voiced
    double loudness = 0;  // amplitude on any linear scale, 0 = silent
    bool voiced = false;
};

// One sung note.
struct SungNote {
    SungNote() = default;
    SungNote(int32_t first, int32_t frames, double pitch) : first(first), frames(frames), pitch(pitch) {}

    int32_t first = 0;   // its first frame
    int32_t frames = 0;  // its length in frames, ≥ 1
    double pitch = 0;    // the median pitch of its voiced frames, semitones (57 = A4)
    // Its loudness as heard, on the frames' scale (NoteLoudness in note_writer.h); below 0 until
    // measured. Kept through edits, so that each part of a split note sounds as the whole did.
    double loudness = -1;
    NoteSound sound;     // as a text said it, for a note read back from one
};

// The notes of the track, in order and not overlapping. Linear in the frames: a 5-minute track
// (18000 frames) takes a few milliseconds.
std::vector<SungNote> SegmentNotes(const std::vector<NoteFrame>& frames);

}  // namespace voxtrope
