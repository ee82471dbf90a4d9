// Reading a recording: any format libsndfile reads, mixed to mono, one section of it, resampled
// once to the analysis rate. Everything after this works on a float array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis_error.h"
#include "frame_record.h"

namespace voxtrope::analyser {

inline constexpr int kAnalysisRate = 44100;  // Hz; one frame (1/60 s) is 735 samples
inline constexpr int kHop = kAnalysisRate / 60;

// Which part of the recording to analyse, in seconds from its start; `to` < 0 means its end.
struct Section {
    double from = 0;
    double to = -1;
};

struct Recording {
    std::vector<float> samples;  // mono, at kAnalysisRate, full scale ±1, offset taken out (offset_removal.h)
    int frameCount = 0;          // ceil(section duration × 60), 1-18000
};

// Reads the section of the recording at `path`. Returns no error, or why it is refused; the
// recording is complete only without one.
AnalysisError ReadRecording(const std::string& path, const Section& section, Recording& recording);

// The same from samples already in memory (interleaved, `channels` per frame, at `rate` Hz): the
// checks, the mix, the section, the offset and the resampling, without a file.
AnalysisError PrepareRecording(const float* interleaved, int64_t frames, int channels, int rate,
                               const Section& section, Recording& recording);

// The longest recording the window holds whole for listening and for choosing a section (about
// 212 MB of samples); a longer one is kept to its first 20 minutes.
inline constexpr int64_t kLongestWholeSeconds = 20 * 60;

// How much of a recording ReadWholeRecording kept.
struct WholeKept {
    bool cut = false;     // the recording goes on past what was kept
    double seconds = -1;  // the whole recording's length, or -1 where the file does not say it
};

// The whole recording at `path` (at most its first `longestSeconds`), mixed to mono and
// resampled as ReadRecording does a section, for listening beside a conversion; `frameCount`
// says how many 1/60 s frames it covers and may pass the frame file's 18000. `kept`, where given,
// says whether the recording went on past that. Returns no error, or why it is refused.
AnalysisError ReadWholeRecording(const std::string& path, Recording& recording, WholeKept* kept = nullptr,
                                 int64_t longestSeconds = kLongestWholeSeconds);

}  // namespace voxtrope::analyser
