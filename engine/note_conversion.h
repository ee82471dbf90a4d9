// One conversion in note mode: the frame file read, its sung notes found and written as the
// note-mode text (note_writer.h) in the same ".txt" file the frame-by-frame text would take. The
// same checks and messages as RunConversion, in the same order.
#pragma once

#include <vector>

#include "conversion.h"
#include "frame_record.h"
#include "note_segmentation.h"

namespace voxtrope {

// The frames as the segmentation reads them: the pitch of the frequency word, voiced where it is
// not 0, and the amplitude as loudness.
std::vector<NoteFrame> NoteFramesOf(const std::vector<FrameRecord>& records);

// For settings that passed ValidateSettings. Records the frame unit in `remembered` (or takes it
// from there when none is given). The note-mode text places each note by the tempo alone: the
// measured tempo and the start-timing correction apply to the frame-by-frame text.
ConversionResult RunNoteConversion(const ConversionSettings& settings, RememberedSettings& remembered);

}  // namespace voxtrope
