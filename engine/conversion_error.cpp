/*
 * Turns a conversion's error value into the one message shown to the user, with file failures
 * worded from the file error they carry.
 */
#include "conversion_error.h"

#include "messages.h"
#include "settings.h"

namespace voxtrope {

std::string ConversionMessage(const ConversionError& error) {
    // Without a default label, a compiler that checks enum switches can point out a new value that
    // has no message yet.
    switch (error.problem) {
        case ConversionProblem::None: return "";
        case ConversionProblem::TempoRange: return messages::kTempoRange;
        case ConversionProblem::MeasuredTempo: return messages::kMeasuredTempo;
        case ConversionProblem::VolumeRange: return messages::kVolumeRange;
        case ConversionProblem::CorrectionRange: return messages::kCorrectionRange;
        case ConversionProblem::NotBinFile: return messages::kNotBinFile;
        case ConversionProblem::File: return std::string(ErrorText(error.file));
        case ConversionProblem::NoMemory: return messages::kNoMemory;
        case ConversionProblem::NoData: return messages::kNoData;
        case ConversionProblem::TooMuchData: return messages::kTooMuchData;
        case ConversionProblem::WrongUnit:
            // Built from kFileFrameUnit, so the message names the same unit that TakeFrameUnit
            // checks for.
            return std::string(messages::kWrongUnitBefore) + std::to_string(kFileFrameUnit) + messages::kWrongUnitAfter;
    }
    return messages::kCannotOpen;  // not reached: every value has its case
}

}  // namespace voxtrope
