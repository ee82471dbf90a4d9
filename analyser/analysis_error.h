// Why a recording was not made into a frame file: the value the analyser hands up, shown in words
// by the command line and the window (texts/error_texts.h).
#pragma once

#include <cstdint>

#include "file_error.h"

namespace voxtrope::analyser {

enum class AnalysisProblem : uint8_t {
    None,
    File,            // reading the recording or saving the frame file failed; `file` says how
    NotAudio,        // no format libsndfile reads, or a decoding failure
    EmptyRecording,  // no samples at all
    BadSamples,      // a sample that is NaN or infinite
    RateOutOfRange,  // a sample rate outside 8000-192000 Hz
    SectionOutside,  // the section (--from/--to) lies outside the recording, or is reversed or empty
    SectionTooLong,  // the section holds more than the frame file's 18000 frames (5 minutes)
    NoMemory,        // memory ran out on the way
    Cancelled,       // the caller's progress callback asked to stop
};
inline constexpr AnalysisProblem kLastAnalysisProblem = AnalysisProblem::Cancelled;  // keep last

struct AnalysisError {
    AnalysisProblem problem = AnalysisProblem::None;
    FileError file = FileError::None;  // with File

    AnalysisError() = default;
    AnalysisError(AnalysisProblem p) : problem(p) {}  // NOLINT: a problem is an error
    AnalysisError(FileError f)                        // NOLINT: so is a file's failure
        : problem(f == FileError::None ? AnalysisProblem::None : AnalysisProblem::File), file(f) {}

    explicit operator bool() const { return problem != AnalysisProblem::None; }
    bool operator==(const AnalysisError&) const = default;
};

}  // namespace voxtrope::analyser
