// The edits a musician makes to note mode's notes in the studio's roll: transpose, change a
// note's ends, split, merge, delete. Each takes the notes (in time order, not overlapping, within
// the track's frames) and returns them after the edit, still so; an edit that cannot apply returns
// them unchanged. What each note says beside its place and pitch (its loudness, and for a note read
// back from a text its volume, timbre and fine pitch) goes with it: an edit changes nothing else.
// Plain sums without Qt: the window's undo commands hold their results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "note_segmentation.h"

namespace voxtrope {

// Notes are equal when they start, last and sit alike: the notes a conversion finds.
inline bool operator==(const SungNote& a, const SungNote& b) {
    return a.first == b.first && a.frames == b.frames && a.pitch == b.pitch;
}

}  // namespace voxtrope

namespace voxtrope::studio {

using Notes = std::vector<SungNote>;
using Selection = std::vector<size_t>;  // indices into the notes, ascending

// The selected notes moved by `semitones`, each held within the notes the text can write (O0C-O8B).
Notes Transpose(const Notes& notes, const Selection& which, int semitones);

// Note `index` given the frames [first, end): held off its neighbours and the track's ends
// (0-frameCount) and a frame long at the least.
Notes Resize(const Notes& notes, size_t index, int32_t first, int32_t end, int32_t frameCount);

// Note `index` cut in two at frame `at`, both parts at its pitch and its loudness; unchanged unless
// `at` lies inside it.
Notes Split(const Notes& notes, size_t index, int32_t at);

// The selected notes and the rests between them made one note from the first's start to the
// last's end, at the pitch and loudness of the longest; unchanged with fewer than two.
Notes Merge(const Notes& notes, const Selection& which);

// The selected notes taken out: rests where they were.
Notes Remove(const Notes& notes, const Selection& which);

// The notes sounding at frame `frame` on the row of `semitone`; notes.size() when none.
size_t NoteAt(const Notes& notes, int32_t frame, int semitone);

// The notes that overlap frames [first, end) on rows lowest-highest, in order.
Selection NotesWithin(const Notes& notes, int32_t first, int32_t end, int lowest, int highest);

// The row a note is drawn and written on: its pitch rounded, within O0C-O8B.
int NoteRow(const SungNote& note);

}  // namespace voxtrope::studio
