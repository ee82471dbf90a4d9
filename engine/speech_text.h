// The SCC speech text: a speech score (speech_waves.h) written in the MML dialect's speech
// commands (core/mml_dialect.h): the waves defined after the headers, channel 4 (SCC) choosing a
// wave, volume and period every voiced frame, channel 5 (SCC) the same for the upper harmonics
// when the score has a second channel, and channel 1 (PSG) the noise of consonants when there is
// any; one MML tick a frame at T75.
#pragma once

#include <string>

#include "speech_waves.h"

namespace voxtrope {

std::string WriteSpeechText(const SpeechScore& score);

}  // namespace voxtrope
