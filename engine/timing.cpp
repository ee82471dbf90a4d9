#include "timing.h"

namespace voxtrope {

TempoTiming TempoTiming::derive(int32_t tempo, int32_t measuredTempo, FrameUnit frameUnit) {
    TempoTiming timing{};
    timing.framesPerWhole = 14400 / tempo;
    timing.framesPerTick = timing.framesPerWhole / 192.0;
    timing.defaultLength = static_cast<int32_t>(96.0 / frameUnit * 120.0 / timing.framesPerWhole + 0.5);
    timing.framesPerUnit = 60 / frameUnit;
    timing.driftStep = (1.0 - (tempo * 1000.0) / measuredTempo) * timing.framesPerUnit;
    return timing;
}

void ChannelClock::start(const TempoTiming& timing, int32_t startCorrection) {
    drift = 0.0;
    totalTicks = 0;
    // Only the part of the correction below one frame matters.
    carry = startCorrection * timing.framesPerTick + 0.500001;
    carry -= static_cast<int32_t>(carry);
}

int32_t ChannelClock::frameSpan(const TempoTiming& timing, bool measuredTempoGiven) {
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

int32_t ChannelClock::ticksFor(const TempoTiming& timing, int32_t frames) {
    int32_t ticks = static_cast<int32_t>(frames * 192.0 / timing.framesPerWhole);
    for (int step = 0; step < 100 && frames > ticks * timing.framesPerTick + carry; ++step) ++ticks;
    const double covered = ticks * timing.framesPerTick + carry;
    carry = covered - static_cast<int32_t>(covered);
    totalTicks += ticks;
    return ticks;
}

}  // namespace voxtrope
