// What a voice says in each frame, for the speech file (core/speech_file.h): the levels of
// harmonics 1-30 of the pitch track's f0 in voiced frames, and the noise above 1 kHz with its
// centre in unvoiced ones, measured on the samples around each frame's own time.
#pragma once

#include <vector>

#include "audio_input.h"
#include "frame_analysis.h"
#include "speech_file.h"

namespace voxtrope::analyser {

// The speech frames of a recording whose frame track AnalyseRecording made: one per frame of the
// track. Voiced frames: each harmonic's amplitude by a Hann-windowed transform at k · f0 over
// three periods (at least 10 ms, at most 67 ms) centred on the frame, so neighbouring harmonics
// stay 31 dB apart and a vowel's formants are followed as they move. Unvoiced frames: a 1024-point
// Hann-windowed spectrum (23 ms) centred on the frame.
std::vector<speech::SpeechFrame> AnalyseSpeech(const Recording& recording, const FrameTrack& track);

}  // namespace voxtrope::analyser
