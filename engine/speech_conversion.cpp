/*
 * Converts a frame file and the speech file belonging to it into one text file. Run uses the frame
 * file only for its length, from which it derives the number of frames the speech file must hold;
 * it then builds the speech, writes it as text and saves it under the path MakeOutputPath gives.
 * The two public functions wrap Read and Run so that a failed allocation comes back as a NoMemory
 * error instead of an exception.
 */
#include "speech_conversion.h"

#include <new>
#include <vector>

#include "file_read.h"
#include "file_save.h"
#include "frame_record.h"
#include "output_path.h"
#include "speech_text.h"
#include "speech_waves.h"

namespace voxtrope {
namespace {

SpeechError Failed(SpeechProblem problem, FileError file = FileError::None) {
    SpeechError error;
    error.problem = problem;
    error.file = file;
    return error;
}

SpeechError Read(const std::string& speechFile, size_t frameCount, std::vector<speech::SpeechFrame>& frames) {
    std::string speechBytes;
    if (const FileError e = ReadFileBytes(speechFile, speech::kLongestSpeechFile, speechBytes); e != FileError::None) {
        // An oversized speech file is reported as a malformed one, with LengthMismatch as its
        // fault, not as a file error.
        if (e == FileError::TooLarge) {
            SpeechError error = Failed(SpeechProblem::NotSpeechFile);
            error.fault = speech::SpeechFileFault::LengthMismatch;
            return error;
        }
        return Failed(e == FileError::NoMemory ? SpeechProblem::NoMemory : SpeechProblem::SpeechFile, e);
    }
    const auto fault = speech::DecodeSpeechFile(reinterpret_cast<const uint8_t*>(speechBytes.data()), speechBytes.size(), frames);
    if (fault != speech::SpeechFileFault::None) {
        SpeechError error = Failed(SpeechProblem::NotSpeechFile);
        error.fault = fault;
        return error;
    }
    if (frames.size() != frameCount) {
        // Emptied so that a caller is not left with frames that don't match the frame file.
        frames.clear();
        return Failed(SpeechProblem::OtherFrames);
    }
    return {};
}

SpeechError Run(const std::string& frameFile, int bank, int channels) {
    std::string frameBytes;
    if (const FileError e = ReadFileBytes(frameFile, kLongestFrameFile, frameBytes); e != FileError::None) {
        return Failed(e == FileError::NoMemory ? SpeechProblem::NoMemory : SpeechProblem::FrameFile, e);
    }
    const std::string speechFile = speech::SpeechFilePath(frameFile);
    std::vector<speech::SpeechFrame> frames;
    // The division drops a remainder, so only whole records count. The error declared in the
    // condition is returned when it tests true.
    if (SpeechError error = Read(speechFile, frameBytes.size() / kRecordSize, frames)) return error;
    const std::string text = WriteSpeechText(BuildSpeech(frames, bank, channels));
    const std::string target = MakeOutputPath(frameFile);
    if (const FileError e = SaveOutputFile(text.data(), text.size(), target, {frameFile, speechFile});
        e != FileError::None) {
        return Failed(SpeechProblem::Save, e);
    }
    return {};
}

}  // namespace

SpeechError ReadSpeechFile(const std::string& speechFile, size_t frameCount, std::vector<speech::SpeechFrame>& frames) {
    frames.clear();
    try {
        return Read(speechFile, frameCount, frames);
    } catch (const std::bad_alloc&) {
        // An exception may leave the vector partly filled.
        frames.clear();
        return Failed(SpeechProblem::NoMemory);
    }
}

SpeechError RunSpeechConversion(const std::string& frameFile, int bank, int channels) {
    try {
        return Run(frameFile, bank, channels);
    } catch (const std::bad_alloc&) {
        return Failed(SpeechProblem::NoMemory);
    }
}

}  // namespace voxtrope
