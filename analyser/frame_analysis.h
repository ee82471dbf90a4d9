// From a recording to frame records: pitch, loudness and register word for every 1/60 s frame,
// and the 16-byte records the converter reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio_input.h"
#include "pitch_tracker.h"
#include "timbre_table.h"

namespace voxtrope::analyser {

struct AnalysisOptions {
    PitchRange pitch;
    bool fitTimbre = true;     // otherwise every frame gets `fixedWord`
    uint16_t fixedWord = 0;    // the register word with --timbre WORD (bits 0-14)
    float changeCost = 20;     // dB·frames per change of word (timbre_fit.h)
};

// What the analysis found, one entry per frame.
struct FrameTrack {
    std::vector<double> f0;       // Hz before rounding; 0 where unvoiced
    std::vector<double> rms;      // RMS amplitude of the frame's 1/60 s, full scale 1
    std::vector<uint16_t> words;  // register words
    int voicedFrames = 0;
};

// Called now and then with the share of the work done (0 … 1); returning false cancels.
using Progress = std::function<bool(double)>;

// Analyses every frame of the recording. `table` is needed only when options.fitTimbre is set.
// Returns no error, or Cancelled when `progress` asked to stop.
AnalysisError AnalyseRecording(const Recording& recording, const AnalysisOptions& options, const TimbreTable* table,
                               FrameTrack& track, const Progress& progress = {});

// The frame file of a track: per frame the register word (bytes 0-1), round(f0 / 2) (bytes 4-5,
// 0 when unvoiced) and the loudness (bytes 8-9, proportional to the RMS, the loudest frame
// 65535); every other byte 0.
std::vector<uint8_t> EncodeFrameFile(const FrameTrack& track);

}  // namespace voxtrope::analyser
