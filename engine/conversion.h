// One conversion from a checked settings record to the saved ".txt" file, and the process-wide
// working memory it uses.
#pragma once

#include <cstddef>
#include <string>

#include "channel_cells.h"
#include "buffer_pool.h"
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

// Loads, analyses, writes and saves, for settings that passed ValidateSettings. Records the
// frame unit in `remembered` (or takes it from there when none is given). Every run that reaches
// the loader leaves the pool empty.
ConversionResult RunConversion(const ConversionSettings& settings, RememberedSettings& remembered,
                               Workspace& workspace);

// Whether a run may go on with `frameCount` frames: "" for 1 to kMaxFrames, else the message that
// ends it (データがありません for none, the too-much-data message past kMaxFrames).
ConversionResult FrameCountRefusal(int64_t frameCount);

// The frame unit of a run: the settings' own, which is then remembered, or the remembered one when
// none is given. Returns "" for the frame file's unit, else the message that ends the run.
ConversionResult TakeFrameUnit(ConversionSettings& run, RememberedSettings& remembered);

// The run's save: makes the text file beside `inputPath` (MakeOutputPath) hold exactly the `count`
// bytes, the safe way (core/file_save.h). Returns "", "出力ファイル名が入力と同じになります" when
// that name leads to the input itself (a link, a hard link; nothing is written),
// "ファイルを作成できませんでした" when the file cannot be created (nothing is written) or
// "ファイルを書き込めませんでした" when writing fails (an existing file keeps its bytes).
std::string SaveTextFile(const void* bytes, size_t count, const std::string& inputPath);

}  // namespace voxtrope
