// One speech conversion: a frame file and the speech file beside it (voxtrope-analyse --speech)
// made into the SCC speech text, saved next to the frame file as the converter saves its texts;
// and the reading of a speech file for the frames of its frame file, shared with the studio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file_error.h"
#include "speech_file.h"

namespace voxtrope {

enum class SpeechProblem : uint8_t {
    None,
    FrameFile,      // reading the frame file failed; `file` says how
    SpeechFile,     // reading the speech file failed; `file` says how
    NotSpeechFile,  // the speech file's bytes are refused; `fault` says why
    OtherFrames,    // the speech file holds another number of frames than the frame file
    Save,           // saving the text failed; `file` says how
    NoMemory,       // memory ran out on the way
};
inline constexpr SpeechProblem kLastSpeechProblem = SpeechProblem::NoMemory;  // keep last

struct SpeechError {
    SpeechProblem problem = SpeechProblem::None;
    FileError file = FileError::None;
    speech::SpeechFileFault fault = speech::SpeechFileFault::None;

    explicit operator bool() const { return problem != SpeechProblem::None; }
    bool operator==(const SpeechError&) const = default;
};

// The bank sizes voxtrope-cli --bank takes; 0 is a new waveform every frame.
inline constexpr int kSpeechBanks[] = {32, 64, 128};

// Reads the speech file at `speechFile` into `frames`, which must be `frameCount`, the frame
// file's frames. No error, or why not (frames left empty).
SpeechError ReadSpeechFile(const std::string& speechFile, size_t frameCount, std::vector<speech::SpeechFrame>& frames);

// Reads `frameFile` and the speech file beside it (speech::SpeechFilePath) and saves the speech
// text at MakeOutputPath(frameFile) the safe way. `bank`: 0, or the waveforms the text may hold;
// `channels`: 1, or 2 for a second SCC channel with the upper harmonics (with bank 0); 0 chooses
// (DefaultSpeechChannels: 2 for a low voice).
SpeechError RunSpeechConversion(const std::string& frameFile, int bank, int channels = 0);

}  // namespace voxtrope
