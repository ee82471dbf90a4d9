// The material of the song tests: the sung fixture at another pitch, spoken frames with a
// consonant between two vowels, and a take placed on its channels.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "speech_file.h"
#include "studio_project.h"
#include "sung_frames.h"

namespace voxtrope::studio {

// The sung frames `times` over with every pitch times `ratio` (5/4 a major third up, 1/2 an octave down).
inline std::vector<FrameRecord> SungAt(double ratio, int times = 1) {
    std::vector<FrameRecord> frames;
    for (int i = 0; i < times; ++i) {
        for (FrameRecord f : SungFrames()) {
            f.frequencyWord = static_cast<uint16_t>(std::lround(f.frequencyWord * ratio));
            frames.push_back(f);
        }
    }
    return frames;
}

// `count` spoken frames: a vowel at `hz` with falling harmonics, over the middle sixth a
// consonant's noise `noise` (1/100 dB below full scale) centred at 5 kHz, then a vowel a fifth up.
inline std::vector<speech::SpeechFrame> Spoken(double hz, size_t count = 120, uint16_t noise = 1500) {
    std::vector<speech::SpeechFrame> frames(count);
    const size_t from = count * 5 / 12, to = count * 7 / 12;
    for (size_t t = 0; t < frames.size(); ++t) {
        speech::SpeechFrame& f = frames[t];
        if (t >= from && t < to) {
            f.noise = noise;
            f.noiseCentre = 5000;
            continue;
        }
        f.pitch = static_cast<uint16_t>(std::lround(16 * hz * (t < from ? 1.0 : 1.5)));
        f.loudness = 1200;
        for (int k = 0; k < speech::kHarmonics; ++k) f.harmonics[k] = static_cast<uint16_t>(1200 + 500 * k + (k == 1 ? 0 : 300));
    }
    return frames;
}

// A take of `source` in `mode` on `chip`, placed on the channel letters `channels`.
inline Take TakeOf(const char* name, const char* source, SoundSource chip, ConversionMode mode, const char* channels) {
    Take take;
    take.name = name;
    take.project.source = source;
    take.project.settings.chip = chip;
    take.project.settings.mode = mode;
    take.placement.channels = channels;
    return take;
}

}  // namespace voxtrope::studio
