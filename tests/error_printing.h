// Error values printed by their words in a failed expectation, so that a test that compares values
// still shows what the user would have read.
#pragma once

#include <ostream>

#include "error_texts.h"

namespace voxtrope::analyser {
inline void PrintTo(const AnalysisError& error, std::ostream* out) { *out << '"' << texts::ErrorText(error) << '"'; }
}  // namespace voxtrope::analyser

namespace voxtrope::playback {
inline void PrintTo(const PlaybackError& error, std::ostream* out) { *out << '"' << texts::ErrorText(error) << '"'; }
inline void PrintTo(const MmlError& error, std::ostream* out) { *out << '"' << texts::ErrorText(error) << '"'; }
}  // namespace voxtrope::playback
