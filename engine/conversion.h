// One frame-by-frame conversion: in memory, from frame records to the text, and as the file
// conversion over it, from a frame file to the saved ".txt" file; and the process-wide working
// memory both use.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "buffer_pool.h"
#include "channel_cells.h"
#include "conversion_error.h"
#include "frame_record.h"
#include "output_buffer.h"
#include "settings.h"

namespace voxtrope {

// Empty on success, otherwise the message that ended the run.
using ConversionResult = std::string;

// The working memory of conversions: one instance for the process, reused by every run.
// All zero at the start (a static instance costs no memory until it is touched).
struct Workspace {
    BufferPool pool;
    AnalysisTables tables;
    OutputBuffer output;
};

// The conversion in memory, the one path every frame-by-frame conversion takes: `frames` made into
// the frame-by-frame text, byte for byte the text the file conversion saves of their frame file.
// For settings that passed CheckOptions (the input's path is not used). Records the frame unit in
// `remembered` (or takes it from there when none is given). On success `text` holds the text,
// otherwise it is empty and the value says what ended the run (NoData, TooMuchData, NoMemory,
// WrongUnit). Every run leaves the pool empty.
ConversionError ConvertFramesToText(std::span<const FrameRecord> frames, const ConversionSettings& settings,
                                    RememberedSettings& remembered, Workspace& workspace, std::string& text);

// The file conversion: the frame file at the settings' path loaded into the pool, converted as
// ConvertFramesToText converts its records, and the text saved beside it (SaveTextFile). For
// settings that passed CheckSettings. Every run that reaches the loader leaves the pool empty.
ConversionError ConvertFile(const ConversionSettings& settings, RememberedSettings& remembered,
                            Workspace& workspace);

// ConvertFile's outcome as the command line and the dialog show it: "" or its message
// (ConversionMessage).
ConversionResult RunConversion(const ConversionSettings& settings, RememberedSettings& remembered,
                               Workspace& workspace);

// Whether a run may go on with `frameCount` frames: none for 1 to kMaxFrames, else NoData for none
// and TooMuchData past kMaxFrames.
ConversionError FrameCountError(int64_t frameCount);

// The frame unit of a run: the settings' own, which is then remembered, or the remembered one when
// none is given. No error for the frame file's unit, else WrongUnit.
ConversionError TakeFrameUnit(ConversionSettings& run, RememberedSettings& remembered);

// The run's save: makes the text file beside `inputPath` (MakeOutputPath) hold exactly the `count`
// bytes, the safe way (core/file_save.h). No error, or File with OutputIsInput when that name
// leads to the input itself (a link, a hard link; nothing is written), CannotCreate when the file
// cannot be created (nothing is written) or CannotWrite when writing fails (an existing file keeps
// its bytes).
ConversionError SaveTextFile(const void* bytes, size_t count, const std::string& inputPath);

}  // namespace voxtrope
