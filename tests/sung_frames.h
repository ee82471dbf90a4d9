// A small sung fixture for the studio's tests: the frames of three notes with rests between.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame_record.h"

namespace voxtrope::studio {

// Three sung notes with rests between, each in a timbre of its own: A3 held steady; C4 struck and
// fading to -40 dB with a vibrato of ±40 cents; E4 sung softly (-12 dB), drifting up 30 cents.
inline std::vector<FrameRecord> SungFrames() {
    std::vector<FrameRecord> records;
    const auto sing = [&records](int frames, uint16_t word, double (*pitch)(int), double (*amplitude)(int)) {
        for (int t = 0; t < frames; ++t) {
            const auto half = static_cast<uint16_t>(std::lround(220 * std::exp2((pitch(t) - 57) / 12)));
            records.push_back({word, half, static_cast<uint16_t>(std::lround(amplitude(t)))});
        }
    };
    const auto rest = [&records](int frames) { records.insert(records.end(), static_cast<size_t>(frames), FrameRecord{}); };
    rest(10);
    sing(60, 0x0141, [](int) { return 45.0; }, [](int) { return 30000.0; });
    rest(15);
    sing(60, 0x0252, [](int t) { return 48 + 0.4 * std::sin(2 * M_PI * 5.5 * t / 60); },
         [](int t) { return 30000 * std::exp(-t * std::log(100.0) / 59); });
    rest(15);
    sing(60, 0x0363, [](int t) { return 52 + 0.3 * t / 60; }, [](int) { return 7500.0; });
    rest(20);
    return records;
}

}  // namespace voxtrope::studio
