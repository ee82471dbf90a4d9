// One recording made into one frame file: read, analyse, save the safe way. Shared by
// voxtrope-analyse and the window, so both say the same for the same file.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "frame_analysis.h"

namespace voxtrope::analyser {

// The timbre table, made from the stored levels the first time a job needs it (a few milliseconds)
// and then kept for the process. Safe to share between threads.
class TimbreTableCache {
public:
    const TimbreTable& get();

private:
    std::once_flag built_;
    std::unique_ptr<TimbreTable> table_;
};

// The frame file's name for a recording: its extension replaced by ".bin" ("voice.wav" gives
// "voice.bin"); a name without one gains ".bin".
std::string FrameFilePath(const std::string& audio);

struct FrameFileOutcome {
    AnalysisError error;   // none when the frame file was written
    int voicedFrames = 0;  // 0 with a written file: it holds only rests
};

// Reads the section of `audio`, analyses it and saves the frame file at `target` (an older file
// there keeps its bytes on any failure), and with a `speechTarget` the speech file there too
// (speech_analysis.h), after the frame file. Refuses a target that is the recording itself,
// however its name leads there (OutputIsInput); NoMemory when memory runs out on the way.
FrameFileOutcome MakeFrameFile(const std::string& audio, const std::string& target, const Section& section,
                               const AnalysisOptions& options, TimbreTableCache& tables,
                               const Progress& progress = {}, const std::string& speechTarget = {});

}  // namespace voxtrope::analyser
