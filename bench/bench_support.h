// What the analyser's benches share: the other pitch trackers (Praat's To Pitch, SPTK's SWIPE' and
// RAPT) run on the same samples and put on our frames, WAV files for them, and whole programs timed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audio_input.h"
#include "reference_trackers.h"
#include "test_support.h"

namespace voxtrope::bench {

inline constexpr int kShift = 147;  // SPTK's and Praat's frame step at 44.1 kHz: 1/300 s
inline constexpr double kLow = 55, kHigh = 1000;

enum TrackerIndex { kOurs, kPraat, kSwipe, kRapt, kTrackers };
inline constexpr const char* kNames[kTrackers] = {"voxtrope-analyse", "Praat", "SWIPE'", "RAPT"};

// Each tracker's pitch at each of our frames (0 = unvoiced).
using Tracks = std::array<std::vector<double>, kTrackers>;

// The samples (at the analysis rate) as the analyser takes a recording.
analyser::Recording Prepared(const std::vector<float>& samples);

// A 16-bit mono WAV file.
void WriteWav(const std::string& path, const std::vector<float>& samples, int rate);

// Praat's track of the samples (at the analysis rate), frame j at j · shift samples.
test::ReferenceTrack RunPraat(const std::vector<float>& samples, const test::TempFolder& folder, int shift = kShift);

// Every tracker on the recording's samples (the analysis rate, the offset taken out); ours with a
// fixed timbre, as pitch is all that is compared.
Tracks RunAll(const analyser::Recording& recording, const test::TempFolder& folder);

struct ProcessFigures {
    double seconds = 0;     // the median of the runs
    double cpuSeconds = 0;  // the median of the runs' user and system time, less swayed by other load
    long peakKilobytes = 0;
};

// Runs the program `runs` times (exiting with a message if it fails) and keeps the median times.
ProcessFigures TimeProgram(const std::string& program, const std::vector<std::string>& words,
                           const test::TempFolder& folder, const std::string& standardOutput, int runs);

// Praat's To Pitch (praat_pitch.praat on `wav`) and SPTK's pitch program (`algorithm` 0 RAPT,
// 1 SWIPE', on `raw` as WriteSptkInput writes it) timed as whole processes, a frame every `shift`
// samples of `rate` Hz, over 55-1000 Hz (SPTK over its own default range with `defaultRange`).
ProcessFigures TimePraat(const std::string& wav, int rate, int shift, const test::TempFolder& folder, int runs);
ProcessFigures TimeSptk(int algorithm, const std::string& raw, int rate, int shift, const test::TempFolder& folder,
                        int runs, bool defaultRange = false);

// The samples as SPTK's pitch program reads them: 32-bit floats at 16-bit sample values.
void WriteSptkInput(const std::string& path, const std::vector<float>& samples);

// printf into a string.
std::string Format(const char* format, double a, double b = 0);

}  // namespace voxtrope::bench
