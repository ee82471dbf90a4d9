// Plays a score: each channel's timeline through a model of its chip, one 1/60 s player tick after
// another, the channels mixed. The sound comes in blocks, so that a long song never has to be held
// whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chip_model.h"
#include "mml_reader.h"
#include "timeline.h"

namespace voxtrope::playback {

// Told the share done (0-1) every second of music; when it returns false the rendering stops.
using RenderProgress = std::function<bool(double done)>;
// Takes the next `count` mono samples (full scale ±1); returning false stops the rendering.
using RenderSink = std::function<bool(const float* samples, size_t count)>;

// The player ticks the score lasts at the tempo: its longest channel's (TimelineTicks).
int64_t ScorePlayerTicks(const MmlScore& score, int tempo);

// The number of samples the score lasts at `rate` Hz: its longest channel's total ticks at the
// tempo, rounded up to a whole player tick.
int64_t RenderedSamples(const MmlScore& score, int tempo, int rate);

// Renders the score in consecutive blocks of at most a second each, handed to `sink` in order.
// Returns false when the sink or the progress stopped it.
bool RenderScoreInBlocks(const MmlScore& score, int tempo, int rate, const RenderSink& sink,
                         const RenderProgress& progress = {});

// Renders only the score's channels `channels` (indices, in order), their sum left unbent, for
// `ticks` player ticks, silent where they have ended: a song's stem, its take at the level it has
// in the mix, so that the stems added take by take make the mix before its bend near full scale.
// Blocks as RenderScoreInBlocks'.
bool RenderChannelsInBlocks(const MmlScore& score, const std::vector<size_t>& channels, int tempo, int rate,
                            int64_t ticks, const RenderSink& sink, const RenderProgress& progress = {});

// The whole rendering in memory; empty when `progress` stopped it.
std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate, const RenderProgress& progress = {});

// The first sample of player tick k at the rate: round(k · rate / 60).
int64_t TickStartSample(int64_t tick, int rate);

// Player ticks in a block of the rendering: a second of sound.
inline constexpr int64_t kTicksPerBlock = 60;

// One channel as it plays: its writes and its chip.
struct Voice {
    Timeline timeline;
    std::unique_ptr<ChipModel> chip;
};

// The score's channels at the tempo, each with a new chip at `rate` Hz.
std::vector<Voice> VoicesOf(const MmlScore& score, int tempo, int rate);

// Player ticks [first, last) of the voices into `block` (zeroed first): each tick's writes, then
// its samples, channel after channel added, the sum bent near full scale (chip_levels.h). `block`
// holds the samples from tick `first` on.
void RenderTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* block);

// The same, the sum left as it is: no bend.
void SumTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* block);
// Player ticks [first, last) of each voice into a block of its own, `blocks[v]` (zeroed first),
// neither added to another nor bent: what RenderTicks adds up. Summed from 0 in the voices' order
// and bent with MixLimited, they are RenderTicks' samples bit for bit (a chip adds its sample to
// what the block holds, and 0 + x is x), so that the channels of several scores can be kept apart
// and mixed later as one score of them all plays.
void RenderVoiceTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* const* blocks);

}  // namespace voxtrope::playback
