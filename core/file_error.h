// What went wrong with a file, as every reader and saver of the libraries hands it up, and the
// words each value is shown with (the converter's own texts, messages.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform_file.h"

namespace voxtrope {

enum class FileError : uint8_t {
    None,
    NotFound,       // no such file in a folder that exists
    CannotOpen,     // a missing folder, a folder, a device, no access
    TooLarge,       // longer than the reader takes; refused before anything is read
    NoMemory,       // the memory for its bytes could not be had
    ReadError,      // the system failed a read, or the file was cut short while it was read
    CannotCreate,   // a save could not create its file; nothing was written
    CannotWrite,    // a save failed while writing; the old file, if any, is untouched
    OutputIsInput,  // the save would replace the program's own input, however the name leads there
};
inline constexpr FileError kLastFileError = FileError::OutputIsInput;  // keep last

// The save's failure as a FileError (None for None).
FileError SaveError(platform::ReplaceFailure failure);

// The text shown for the value; "" for None.
std::string_view ErrorText(FileError error);

}  // namespace voxtrope
