// What the studio's window tests open: frame files of sung notes and recordings of them, made in
// the test (shared by studio_test.cpp and studio_view_test.cpp).
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "test_support.h"

namespace voxtrope::test {

// Half the frequency in Hz of a semitone (57 = A4), as a frame file stores it.
inline uint16_t Word(int semitone) { return static_cast<uint16_t>(std::lround(220 * std::exp2((semitone - 57) / 12.0))); }

// Sung notes (semitones, 57 = A4) of a second each, with a third of a second's rest after each.
inline std::vector<FrameSpec> SungFrames(std::initializer_list<int> notes = {45, 48, 52}) {
    std::vector<FrameSpec> frames;
    for (int note : notes) {
        for (int f = 0; f < 60; ++f) frames.push_back({0x0141, Word(note), 30000});
        for (int f = 0; f < 20; ++f) frames.push_back({0x0141, 0, 0});
    }
    return frames;
}

// The same notes sung as a 44.1 kHz recording: sines with a vibrato of a few cents, so that the
// analysis finds each as one note, each followed by a third of a second's silence.
inline std::vector<float> SungRecording(std::initializer_list<int> notes = {45, 48, 52}) {
    constexpr int rate = 44100;
    std::vector<float> samples;
    double phase = 0;
    for (int note : notes) {
        const double hz = 440 * std::exp2((note - 57) / 12.0);
        for (int i = 0; i < rate; ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += 2 * M_PI * hz * std::exp2(0.05 / 12 * std::sin(2 * M_PI * 5 * t)) / rate;
            samples.push_back(static_cast<float>(0.3 * std::sin(phase)));
        }
        samples.insert(samples.end(), rate / 3, 0.0f);
    }
    return samples;
}

}  // namespace voxtrope::test
