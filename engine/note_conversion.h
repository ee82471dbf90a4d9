// One conversion in note mode: frames in memory made into their sung notes and the note-mode text
// (note_writer.h), and the file conversion over it, from the frame file to the same ".txt" file
// the frame-by-frame text would take. The same checks and messages as the frame-by-frame
// conversion (conversion.h), in the same order.
#pragma once

#include <string>
#include <vector>

#include "conversion.h"
#include "frame_record.h"
#include "note_segmentation.h"

namespace voxtrope {

// The frames as the segmentation reads them: the pitch of the frequency word, voiced where it is
// not 0, and the amplitude as loudness.
std::vector<NoteFrame> NoteFramesOf(const std::vector<FrameRecord>& records);

// The conversion in memory: the frames' sung notes, each with its loudness as heard (NoteLoudness),
// into `notes` and their note-mode text into `text`. For settings that passed CheckOptions.
// Records the frame unit in `remembered` (or takes it from there when none is given). On failure
// (NoData, TooMuchData, WrongUnit, NoMemory) both are left empty. The note-mode text places each
// note by the tempo alone: the measured tempo and the start-timing correction apply to the
// frame-by-frame text.
ConversionError ConvertNotesToText(const std::vector<FrameRecord>& frames, const ConversionSettings& settings,
                                   RememberedSettings& remembered, std::vector<SungNote>& notes, std::string& text);

// The file conversion, for settings that passed CheckSettings: the frame file read, converted as
// ConvertNotesToText converts its records and the text saved beside it. "" or the message that
// ended the run.
ConversionResult RunNoteConversion(const ConversionSettings& settings, RememberedSettings& remembered);

}  // namespace voxtrope
