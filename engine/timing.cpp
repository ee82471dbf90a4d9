/*
 * Works out a tempo's constants once, then sets a channel's clock to its starting offset from
 * them, so derive must run before start.
 */
#include "timing.h"

namespace voxtrope {

TempoTiming TempoTiming::derive(int32_t tempo, int32_t measuredTempo, FrameUnit frameUnit) {
    TempoTiming timing{};
    timing.framesPerWhole = 14400 / tempo;
    timing.framesPerTick = timing.framesPerWhole / 192.0;
    timing.defaultLength = static_cast<int32_t>(96.0 / frameUnit * 120.0 / timing.framesPerWhole + 0.5);
    timing.framesPerUnit = 60 / frameUnit;
    // The measured tempo is in thousandths: 120 against 121000 gives about 0.00826, so frameSpan
    // drops roughly one frame in 121.
    timing.driftStep = (1.0 - (tempo * 1000.0) / measuredTempo) * timing.framesPerUnit;
    for (int32_t frames = 0; frames < TempoTiming::kSpans; ++frames) {
        // Truncated, so ticksFor only ever has to count up from here.
        timing.firstTicks[frames] = static_cast<int32_t>(frames * 192.0 / timing.framesPerWhole);
    }
    return timing;
}

void ChannelClock::start(const TempoTiming& timing, int32_t startCorrection) {
    drift = 0.0;
    totalTicks = 0;
    // Only the part of the correction below one frame matters.
    carry = startCorrection * timing.framesPerTick + 0.500001;
    carry -= static_cast<int32_t>(carry);
}

}  // namespace voxtrope
