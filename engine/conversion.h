// One conversion from a checked settings record to the saved ".txt" file, and the process-wide
// working memory it uses.
#pragma once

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

}  // namespace voxtrope
