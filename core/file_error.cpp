/*
 * Translates between the platform's save results, the libraries' FileError values and the words
 * shown for them, by switches that keep no state.
 */
#include "file_error.h"

#include "messages.h"

namespace voxtrope {

FileError SaveError(platform::ReplaceFailure failure) {
    switch (failure) {
        case platform::ReplaceFailure::None: return FileError::None;
        case platform::ReplaceFailure::CannotCreate: return FileError::CannotCreate;
        // Leaves the switch rather than returning, so the return below gives CannotWrite both for
        // this case and for a value outside the enumeration.
        case platform::ReplaceFailure::CannotWrite: break;
    }
    return FileError::CannotWrite;
}

std::string_view ErrorText(FileError error) {
    switch (error) {
        case FileError::None: return "";
        case FileError::NotFound: return messages::kFileNotFound;
        case FileError::CannotOpen: return messages::kCannotOpen;
        // There is no text for a file's length alone: TooLarge shares its words with the run
        // result for too much data.
        case FileError::TooLarge: return messages::kTooMuchData;
        case FileError::NoMemory: return messages::kNoMemory;
        case FileError::ReadError: return messages::kReadError;
        case FileError::CannotCreate: return messages::kCannotCreate;
        case FileError::CannotWrite: return messages::kCannotWrite;
        case FileError::OutputIsInput: return messages::kOutputIsInput;
    }
    return messages::kCannotOpen;  // not reached: every value has its case
}

}  // namespace voxtrope
