// What a voice says in each frame, for the speech file (core/speech_file.h): the levels of
// harmonics 1-30 of the pitch track's f0 and the noise above harmonic 30 in voiced frames, and the
// noise above 1 kHz in unvoiced ones, each noise with its centre, measured on the samples around
// each frame's own time.
#pragma once

#include <vector>

#include "audio_input.h"
#include "frame_analysis.h"
#include "speech_file.h"

namespace voxtrope::analyser {

// The speech frames of a recording whose frame track AnalyseRecording made: one per frame of the
// track. Voiced frames: each harmonic's amplitude by a Hann-windowed transform at k · f0 over
// three periods (at least 10 ms, at most 67 ms) centred on the frame, so neighbouring harmonics
// stay 31 dB apart and a vowel's formants are followed as they move. The noise: a 1024-point
// Hann-windowed spectrum (23 ms) centred on the frame, from 1 kHz (unvoiced) or from harmonic 30.5
// (voiced, when that is below 10 kHz) to 11 kHz.
std::vector<speech::SpeechFrame> AnalyseSpeech(const Recording& recording, const FrameTrack& track);

}  // namespace voxtrope::analyser
