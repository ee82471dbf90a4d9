// The note-mode text: the MML of sung notes rather than of frames. One note per sung note, its
// length in ticks at the tempo, its volume from its loudness, the FM registers of its commonest
// timbre, rests between; the tempo recorded ("T120") so that it plays without being told; with
// detune, the note's glides and vibrato as fine-pitch changes tied within the held note.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame_record.h"
#include "note_segmentation.h"
#include "settings.h"

namespace voxtrope {

// The MML tick a frame starts on at the tempo: the first tick the player (a tick at p · 75 / tempo
// of 1/60 s) plays on that frame, so that each note sounds on the frame it was sung.
int64_t NoteModeTick(int64_t frame, int32_t tempo);

// A sung note's loudness as heard over its frames [first, end) of `records`: the power mean of its
// voiced frames' amplitudes, on the frame file's scale (the loud frames count most, as they do to
// the ear, and a note that fades is as loud as it sounded); 0 when none is voiced.
double NoteLoudness(const std::vector<FrameRecord>& records, int32_t first, int32_t end);

// The text of the notes over the frames' records (`records`, as in the frame file), with the
// settings' tempo, volume percent, source and detune. A note's volume is its loudness
// (SungNote::loudness, or measured when it has none) on the chip's scale, V1 at the least. A note
// whose sound was written (read back from a text) is written as it was, whatever the settings say.
// ASCII with CR LF line ends.
std::string WriteNoteText(const std::vector<SungNote>& notes, const std::vector<FrameRecord>& records,
                          const ConversionSettings& settings);

}  // namespace voxtrope
