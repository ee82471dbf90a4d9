// Tick lengths per frame, the carry, the start correction and the drift correction.
#include <gtest/gtest.h>

#include <vector>

#include "timing.h"

namespace voxtrope {
namespace {

// Ticks are 1/192 of a whole note and frames run at 60 a second, so a whole note takes 60 * 240 /
// tempo frames, cut to an integer: 112 gives 128.57, hence 128. The default lengths are the ticks
// in one frame rounded to the nearest integer: 192 / 72 = 2.67 gives 3 at tempo 200.
TEST(TempoTiming, DerivesFromTheTempo) {
    struct Case {
        int32_t tempo;
        int32_t framesPerWhole;
        double framesPerTick;
        int32_t defaultLength;
    } cases[] = {
        {75, 192, 1.0, 1},       {97, 148, 148 / 192.0, 1}, {100, 144, 0.75, 1}, {112, 128, 128 / 192.0, 2},
        {120, 120, 0.625, 2},    {150, 96, 0.5, 2},         {200, 72, 0.375, 3}, {320, 45, 0.234375, 4},
    };
    for (const Case& c : cases) {
        // The measured tempo is in thousandths, so tempo * 1000 means no deviation and a drift
        // step of 0.
        const TempoTiming timing = TempoTiming::derive(c.tempo, c.tempo * 1000, 60);
        EXPECT_EQ(timing.framesPerWhole, c.framesPerWhole) << c.tempo;
        EXPECT_EQ(timing.framesPerTick, c.framesPerTick) << c.tempo;
        EXPECT_EQ(timing.defaultLength, c.defaultLength) << c.tempo;
        EXPECT_EQ(timing.framesPerUnit, 1) << c.tempo;
        EXPECT_EQ(timing.driftStep, 0.0) << c.tempo;  // exactly 0 without a measured tempo
    }
}

// A correction of n ticks moves the starting carry of 0.500001 on by n * 0.625 frames, and whole
// frames are discarded. For 3 ticks, 0.500001 + 1.875 = 2.375001 leaves 0.375001.
TEST(ChannelClock, StartKeepsOnlyThePartOfTheCorrectionBelowOneFrame) {
    const TempoTiming timing = TempoTiming::derive(120, 120000, 60);
    struct Case {
        int32_t correction;
        double carry;
    } cases[] = {
        {0, 0.500001}, {1, 0.125001}, {2, 0.750001}, {3, 0.375001}, {8, 0.500001}, {100, 0.000001}, {191, 0.875001},
    };
    for (const Case& c : cases) {
        ChannelClock clock;
        // Stale values from an earlier run, which start has to clear.
        clock.drift = 5.0;
        clock.totalTicks = 9;
        clock.start(timing, c.correction);
        // The tolerance is far below the 0.000001 in the starting carry, so losing that offset
        // would fail here.
        EXPECT_NEAR(clock.carry, c.carry, 1e-12) << c.correction;
        EXPECT_EQ(clock.drift, 0.0);
        EXPECT_EQ(clock.totalTicks, 0);
    }
}

// The ticks of the first frames, with no drift correction.
std::vector<int32_t> Ticks(int32_t tempo, int32_t correction, int frames) {
    const TempoTiming timing = TempoTiming::derive(tempo, tempo * 1000, 60);
    ChannelClock clock;
    clock.start(timing, correction);
    std::vector<int32_t> ticks;
    for (int i = 0; i < frames; ++i) ticks.push_back(clock.ticksFor(timing, clock.frameSpan(timing, false)));
    return ticks;
}

// Each frame adds its ticks times framesPerTick to the carry and takes off the frames spanned. At
// 320, four ticks are 0.9375 frames, so the carry loses 0.0625 a frame. The initial 0.500001 lasts
// eight frames and the ninth needs a fifth tick.
TEST(ChannelClock, TickSequences) {
    using V = std::vector<int32_t>;
    struct Case {
        int32_t tempo;
        int32_t correction;
        V ticks;
    } cases[] = {
        {120, 0, V{1, 2, 1, 2, 2, 1, 2, 1, 2, 2}},
        {100, 0, V{1, 1, 2, 1, 1, 2, 1, 1, 2}},
        {97, 0, V{1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1}},
        {120, 1, V{2, 1, 2, 2, 1, 2, 1, 2, 2, 1}},
        {120, 2, V{1, 1, 2, 2, 1, 2, 1, 2, 2, 1}},
        {120, 8, V{1, 2, 1, 2, 2, 1, 2, 1, 2, 2}},  // 8 ticks are exactly 5 frames: as with 0
        {75, 0, V{1, 1, 1, 1, 1, 1}},
        {150, 0, V{2, 2, 2, 2, 2, 2}},
        {320, 0, V{4, 4, 4, 4, 4, 4, 4, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ticks(c.tempo, c.correction, static_cast<int>(c.ticks.size())), c.ticks)
            << "tempo " << c.tempo << " correction " << c.correction;
    }
}

// Eight ticks are exactly five frames at 120, so the carry returns to its start every five frames.
// The first frame gives 0.500001 + 0.625 - 1 = 0.125001.
TEST(ChannelClock, CarryFollowsTheFramesAtTempo120) {
    const TempoTiming timing = TempoTiming::derive(120, 120000, 60);
    ChannelClock clock;
    clock.start(timing, 0);
    const double carries[] = {0.125001, 0.375001, 0.000001, 0.250001, 0.500001,
                              0.125001, 0.375001, 0.000001, 0.250001, 0.500001};
    const int32_t totals[] = {1, 3, 4, 6, 8, 9, 11, 12, 14, 16};
    for (int frame = 0; frame < 10; ++frame) {
        // A fixed span of 1 leaves frameSpan and the drift out of this test.
        clock.ticksFor(timing, 1);
        EXPECT_NEAR(clock.carry, carries[frame], 1e-12) << frame;
        EXPECT_EQ(clock.totalTicks, totals[frame]) << frame;
    }
}

// 148 / 192 reduces to 37 / 48, so 48 ticks fill exactly 37 frames and the pattern starts over
// with the same carry.
TEST(ChannelClock, Tempo97RepeatsEvery37Frames) {
    const std::vector<int32_t> ticks = Ticks(97, 0, 74);
    int32_t sum = 0;
    for (int i = 0; i < 37; ++i) sum += ticks[i];
    EXPECT_EQ(sum, 48);
    EXPECT_EQ(std::vector<int32_t>(ticks.begin(), ticks.begin() + 37), std::vector<int32_t>(ticks.begin() + 37, ticks.end()));
}

struct DriftRun {
    std::vector<int> dropped, doubled;
    int32_t totalTicks = 0;
};

// Runs `frames` frames at the tempo text T/X and notes which frames were dropped or doubled.
DriftRun RunWithDrift(int32_t tempo, int32_t measuredTempo, bool given, int frames) {
    const TempoTiming timing = TempoTiming::derive(tempo, measuredTempo, 60);
    ChannelClock clock;
    clock.start(timing, 0);
    DriftRun run;
    for (int frame = 0; frame < frames; ++frame) {
        // Called exactly once per frame, because each call adds the drift step to the accumulator.
        const int32_t span = clock.frameSpan(timing, given);
        // A dropped frame never reaches ticksFor, so the carry and the tick total stay as they
        // were.
        if (span == 0) {
            run.dropped.push_back(frame);
            continue;
        }
        if (span == 2) run.doubled.push_back(frame);
        clock.ticksFor(timing, span);
    }
    run.totalTicks = clock.totalTicks;
    return run;
}

// The drops fit a step of 500 / 120500 = 1/241: the accumulator has to pass 1, which happens on
// call 242, frame index 241. Of the first 242 frames 241 count, giving 48 * 8 + 1 = 385 ticks.
TEST(ChannelClock, MeasuredTempoAboveDropsFrames) {
    EXPECT_EQ(RunWithDrift(120, 120500, true, 242).totalTicks, 385);
    const DriftRun run = RunWithDrift(120, 120500, true, 800);
    EXPECT_EQ(run.dropped, (std::vector<int>{241, 482, 723}));
    EXPECT_TRUE(run.doubled.empty());
}

// Here the step fits -1/239, so call 240, index 239, is doubled. The 240 frames then span 241,
// hence the same 385 ticks as above.
TEST(ChannelClock, MeasuredTempoBelowDoublesFrames) {
    EXPECT_EQ(RunWithDrift(120, 119500, true, 240).totalTicks, 385);
    const DriftRun run = RunWithDrift(120, 119500, true, 800);
    EXPECT_EQ(run.doubled, (std::vector<int>{239, 478, 717}));
    EXPECT_TRUE(run.dropped.empty());
}

TEST(ChannelClock, DoubledFrameGetsTheTicksOfTwoFrames) {
    const TempoTiming timing = TempoTiming::derive(120, 119500, 60);
    ChannelClock clock;
    clock.start(timing, 0);
    // Stops just before the doubling. 239 frames are four past a multiple of five, which is why
    // the carry is 0.250001.
    for (int frame = 0; frame < 239; ++frame) clock.ticksFor(timing, clock.frameSpan(timing, true));
    EXPECT_NEAR(clock.carry, 0.250001, 1e-9);
    ASSERT_EQ(clock.frameSpan(timing, true), 2);
    // Three ticks are 1.875 frames, so 0.250001 + 1.875 - 2 leaves 0.125001, the same carry as
    // after two single frames of 2 and 1 ticks.
    EXPECT_EQ(clock.ticksFor(timing, 2), 3);
    EXPECT_NEAR(clock.carry, 0.125001, 1e-9);
}

// The measured tempo still differs, and with the flag set 2000 frames would drop eight. The flag
// alone keeps every span at 1.
TEST(ChannelClock, WithoutTheSlashNothingIsDroppedOrDoubled) {
    const DriftRun run = RunWithDrift(120, 120500, false, 2000);
    EXPECT_TRUE(run.dropped.empty());
    EXPECT_TRUE(run.doubled.empty());
}

TEST(ChannelClock, OnlyAnAccumulatorBeyondOneTriggers) {
    TempoTiming timing = TempoTiming::derive(120, 120000, 60);
    ChannelClock clock;
    clock.start(timing, 0);
    // Set by hand to a binary fraction, so the sums are exact and the limits of 1 and -1 can be
    // hit precisely.
    timing.driftStep = 0.5;
    EXPECT_EQ(clock.frameSpan(timing, true), 1);
    EXPECT_EQ(clock.frameSpan(timing, true), 1);  // exactly 1.0
    EXPECT_EQ(clock.frameSpan(timing, true), 0);  // 1.5
    // A trigger takes one whole frame off and keeps the rest, so no drift is lost between
    // corrections.
    EXPECT_EQ(clock.drift, 0.5);
    timing.driftStep = -0.75;
    EXPECT_EQ(clock.frameSpan(timing, true), 1);  // -0.25
    EXPECT_EQ(clock.frameSpan(timing, true), 1);  // exactly -1.0
    EXPECT_EQ(clock.frameSpan(timing, true), 2);  // -1.75
    EXPECT_EQ(clock.drift, -0.75);
}

}  // namespace
}  // namespace voxtrope
