// The material of the song tests: the sung fixture at another pitch, spoken frames with a
// consonant between two vowels, and a take placed on its channels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mml_reader.h"
#include "renderer.h"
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

// The score's channels each played through its own chip and added, channel after channel, as the
// renderer adds them, without the bend near full scale; `samples` long, or with 0 as long as its
// longest timeline.
inline std::vector<float> Unbent(const playback::MmlScore& score, int tempo, int rate, size_t samples = 0) {
    std::vector<playback::Voice> voices = playback::VoicesOf(score, tempo, rate);
    if (samples == 0) {
        int64_t ticks = 0;
        for (const playback::Voice& v : voices) ticks = std::max(ticks, static_cast<int64_t>(v.timeline.ticks.size()));
        samples = static_cast<size_t>(playback::TickStartSample(ticks, rate));
    }
    std::vector<float> out(samples, 0.0f);
    for (playback::Voice& voice : voices) {
        for (size_t k = 0; k < voice.timeline.ticks.size(); ++k) {
            for (const playback::RegisterWrite& write : voice.timeline.ticks[k]) voice.chip->write(write.address, write.value);
            const int64_t from = playback::TickStartSample(static_cast<int64_t>(k), rate);
            const int64_t to = playback::TickStartSample(static_cast<int64_t>(k) + 1, rate);
            voice.chip->render(out.data() + from, static_cast<int>(to - from));
        }
    }
    return out;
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
