// The SCC speech of a recording, frame by frame, from its speech file's frames: a 32-byte
// waveform for each voiced frame (harmonics 1-15 of f0 at their measured levels, with M. R.
// Schroeder's phases for a low crest factor, one set for the whole recording: "Synthesis of low-peak-factor signals and binary
// sequences with low autocorrelation", IEEE Trans. Inf. Theory 16(1), 1970), the SCC period of its
// f0 and a volume by its loudness; unvoiced frames loud enough sound the PSG's noise (s, sh, f, t),
// the rest are silent (in a whisper, with no voiced frame, loud enough beside its loudest frame); with a waveform every frame, an unvoiced noise centred at 5 kHz or above (s,
// z) sounds instead as a buzz of harmonics 8-15 at 470 Hz on a second SCC channel, since the PSG's
// noise has least power where an s has most. A period is held while the voice stays near it (each
// write jolts the chip's step); a low voice with a waveform every frame is steadied first (levels
// averaged over neighbouring voiced frames, gaps of a frame or two bridged) and its voiced frames
// sound their waves without the PSG's noise, so that the render stays a voice. With a bank, the waveforms are N chosen over the whole recording by k-means
// (S. P. Lloyd, "Least squares quantization in PCM", IEEE Trans. Inf. Theory 28(2), 1982, seeded
// as D. Arthur and S. Vassilvitskii's k-means++, SODA 2007) on the harmonics' levels in dB.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "speech_file.h"

namespace voxtrope {

using SpeechWave = std::array<int8_t, 32>;  // signed bytes the SCC plays in order

struct SpeechCell {
    int wave = -1;         // voiced: the index of its wave in SpeechScore::waves; -1 silent
    int16_t detune = 0;    // voiced: the SCC period as the dialect's "@\" offset, 1/8 step from 440 Hz's
    int volume = 0;        // voiced: SCC V 1-15
    int upperWave = -1;       // the second channel's wave: at 2·f0 with two channels, or an s's buzz; -1 silent
    int16_t upperDetune = 0;  // … its SCC period as a detune
    int upperVolume = 0;      // … its volume, SCC V 1-15
    int noisePeriod = 0;   // unvoiced: PSG noise period 1-31, 0 silent
    int noiseVolume = 0;   // unvoiced: PSG V 1-15
};

struct SpeechScore {
    std::vector<SpeechWave> waves;
    std::vector<SpeechCell> cells;  // one a frame
};

inline constexpr int kSpeechHarmonics = 15;  // the harmonics a 32-byte wave holds below its own half rate

// The speech of the frames. `bank`: 0 for a new waveform every voiced frame (the same as the
// frame before is used again), or the most waveforms the whole score may hold (32, 64, 128). Each
// of the two SCC channels gains at most one wave a frame, so the waves of at most kMaxFrames
// frames are no more than the MML reader takes (mml::kMostWaves).
// `channels`: 1, or 2 for a second SCC channel at 2·f0 with the even harmonics 16-30 (every
// frame's own waves only: with a bank, one channel); 0 for DefaultSpeechChannels' choice.
SpeechScore BuildSpeech(const std::vector<speech::SpeechFrame>& frames, int bank, int channels = 1);

// A voice whose voiced frames' median f0 lies below this (Hz) is low: its harmonics 1-15 end below
// 2.4 kHz, short of its second and third formants.
inline constexpr double kLowVoiceBelowHz = 160;

// The channels the speech takes unless told: 2 for a low voice, whose upper formants only the
// second channel (the harmonics 16-30) carries, and 1 otherwise; 1 with a bank.
int DefaultSpeechChannels(const std::vector<speech::SpeechFrame>& frames, int bank);

// The phases of harmonics 1-15 (radians) with the lowest peak for the given powers of them (any
// linear scale), M. R. Schroeder's; all zero when every power is 0.
using HarmonicPhases = std::array<double, kSpeechHarmonics>;
HarmonicPhases SchroederPhases(const double* power);

// The waveform of harmonic amplitudes a[0] … a[14] (harmonics 1-15, any linear scale) at the
// phases, its peak at ±127; all zeros when every amplitude is 0. `peak`: where to put the peak of
// the sum before it was scaled, in the amplitudes' unit.
SpeechWave SynthesiseWave(const double* amplitudes, const HarmonicPhases& phases, double* peak = nullptr);

}  // namespace voxtrope
