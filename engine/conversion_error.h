// What ended a conversion, as a value that the studio words for itself, and the converter's own
// message for each value (core/messages.h), which the command line and the dialog show.
#pragma once

#include <cstdint>
#include <string>

#include "file_error.h"

namespace voxtrope {

enum class ConversionProblem : uint8_t {
    None,
    TempoRange,       // the settings' checks, in their order
    MeasuredTempo,
    VolumeRange,
    CorrectionRange,
    NotBinFile,
    File,             // reading the frame file or saving the text failed; `file` says how
    NoMemory,         // the memory for the frames could not be had
    NoData,           // not one whole record
    TooMuchData,      // more than kMaxFrames records (a file longer than kLongestFrameFile)
    WrongUnit,        // a frame unit other than the frame file's (kFileFrameUnit)
};
inline constexpr ConversionProblem kLastConversionProblem = ConversionProblem::WrongUnit;  // keep last

struct ConversionError {
    ConversionProblem problem = ConversionProblem::None;
    FileError file = FileError::None;  // with File

    ConversionError() = default;
    ConversionError(ConversionProblem problem) : problem(problem) {}  // NOLINT: a problem is an error
    explicit ConversionError(FileError file) : problem(file == FileError::None ? ConversionProblem::None : ConversionProblem::File), file(file) {}

    explicit operator bool() const { return problem != ConversionProblem::None; }
    bool operator==(const ConversionError&) const = default;
};

// The converter's message for the value, exactly as the command line and the dialog print it;
// "" for no error.
std::string ConversionMessage(const ConversionError& error);

}  // namespace voxtrope
