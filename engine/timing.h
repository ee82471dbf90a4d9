// Timing: how many ticks (1/192 of a whole note) each 1/60 s frame lasts at the chosen tempo,
// with the optional drift correction that drops or doubles single frames.
#pragma once

#include <cstdint>

#include "settings.h"

namespace voxtrope {

// Quantities derived once per conversion.
struct TempoTiming {
    int32_t framesPerWhole;  // frames per whole note, 14400 / T in whole frames: 45-192
    double framesPerTick;    // frames per tick, framesPerWhole / 192
    int32_t defaultLength;   // ticks per frame rounded half up: the header's default note length
    int32_t framesPerUnit;   // frames per sounding unit, 60 / U: 1 for every frame file
    double driftStep;        // added to the drift accumulator every frame; 0 without a measured tempo
    // Where ChannelClock::ticksFor starts counting for a span of k frames, k × 192 / framesPerWhole
    // truncated, worked out once for the spans a run has (0 to framesPerUnit + 1).
    static constexpr int kSpans = 6;
    int32_t firstTicks[kSpans];

    static TempoTiming derive(int32_t tempo, int32_t measuredTempo, FrameUnit frameUnit);
};

// The timing state of one output channel.
struct ChannelClock {
    double drift = 0.0;     // drift accumulator, frames; a frame is dropped above 1, doubled below -1
    double carry = 0.0;     // frames by which the ticks handed out run ahead of the frames: [0, 1)
    int32_t totalTicks = 0;  // ticks handed out so far

    // Resets the clock; the start correction shifts the tick grid by `startCorrection` ticks (0-191).
    void start(const TempoTiming& timing, int32_t startCorrection);

    // Frames of time the next input frame stands for: 1, or 0 (dropped) or 2 (doubled) when the
    // measured tempo asks for it. Called once for every frame, in order.
    int32_t frameSpan(const TempoTiming& timing, bool measuredTempoGiven) {
        drift += timing.driftStep;
        int32_t frames = timing.framesPerUnit;
        if (drift > 1.0) {
            drift -= 1.0;
            if (measuredTempoGiven) --frames;
        }
        if (drift < -1.0) {
            drift += 1.0;
            if (measuredTempoGiven) ++frames;
        }
        return frames;
    }

    // The length in ticks of the next `frames` (≥ 1) frames; carries the time covered beyond them.
    // Here in the header: the writer calls both for every frame, and inlined the clock's state
    // stays in registers from one frame to the next.
    int32_t ticksFor(const TempoTiming& timing, int32_t frames) {
        int32_t ticks = frames >= 0 && frames < TempoTiming::kSpans
                            ? timing.firstTicks[frames]
                            : static_cast<int32_t>(frames * 192.0 / timing.framesPerWhole);
        for (int step = 0; step < 100 && frames > ticks * timing.framesPerTick + carry; ++step) ++ticks;
        const double covered = ticks * timing.framesPerTick + carry;
        // Its whole part is nearly always `frames` (the ticks cover the frames by less than one
        // tick, a frame at most): then taking it off needs no round trip through an integer, and
        // gives the same bits (both subtractions are exact).
        const double whole = frames;
        carry = covered >= whole && covered < whole + 1.0 ? covered - whole : covered - static_cast<int32_t>(covered);
        totalTicks += ticks;
        return ticks;
    }
};

}  // namespace voxtrope
