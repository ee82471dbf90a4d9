/*
 * Plays a score by giving each channel a voice, a timeline of register writes with a chip of its
 * own, and adding the voices' samples into a caller's block. Positions in the sound come from
 * TickStartSample, so neighbouring ticks and blocks meet without a gap or overlap. The chips keep
 * their state from call to call, so a set of voices must be taken through its ticks in order from
 * 0, once. The block functions at the end do this a second at a time, bending the sum for the mix
 * and leaving it plain for chosen channels.
 */
#include "renderer.h"

#include <algorithm>

#include "chip_levels.h"
#include "chip_model.h"
#include "timeline.h"

namespace voxtrope::playback {

int64_t TickStartSample(int64_t tick, int rate) { return (tick * rate + 30) / 60; }

// A score without channels lasts 0 ticks.
int64_t ScorePlayerTicks(const MmlScore& score, int tempo) {
    int64_t ticks = 0;
    for (const MmlChannel& channel : score.channels) ticks = std::max(ticks, TimelineTicks(channel, tempo));
    return ticks;
}

int64_t RenderedSamples(const MmlScore& score, int tempo, int rate) {
    return TickStartSample(ScorePlayerTicks(score, tempo), rate);
}

namespace {

// A chip for each channel means that two channels on the same kind of chip do not overwrite each
// other's registers.
Voice VoiceOf(const MmlScore& score, const MmlChannel& channel, int tempo, int rate) {
    return {BuildTimeline(channel, tempo, score.waves), MakeChipModel(channel.chip, rate)};
}

}  // namespace

// The voices keep the score's channel order, which fixes the order of the floating-point additions
// and so the exact samples.
std::vector<Voice> VoicesOf(const MmlScore& score, int tempo, int rate) {
    std::vector<Voice> voices;
    voices.reserve(score.channels.size());
    for (const MmlChannel& channel : score.channels) voices.push_back(VoiceOf(score, channel, tempo, rate));
    return voices;
}

namespace {

// One voice's player ticks [first, last), each tick's writes and then its samples, added to
// `block`, which holds the samples from tick `first` on.
void PlayVoice(Voice& voice, int64_t first, int64_t last, int rate, float* block) {
    const int64_t blockStart = TickStartSample(first, rate);
    // Past the end of its timeline a voice is not rendered at all, so an ended channel adds
    // nothing, whatever its last registers held.
    const int64_t ticks = std::min(last, static_cast<int64_t>(voice.timeline.ticks.size()));
    for (int64_t k = first; k < ticks; ++k) {
        // The writes go first, so they are heard from the tick's first sample.
        for (const RegisterWrite& write : voice.timeline.ticks[static_cast<size_t>(k)]) {
            voice.chip->write(write.address, write.value);
        }
        // At 11025 Hz with first = 1, tick 2 covers samples 368 to 551 and lands at offset 184 of
        // the block, 183 samples long.
        const int64_t from = TickStartSample(k, rate), to = TickStartSample(k + 1, rate);
        voice.chip->render(block + (from - blockStart), static_cast<int>(to - from));
    }
}

}  // namespace

void SumTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* block) {
    const int64_t count = TickStartSample(last, rate) - TickStartSample(first, rate);
    // Needed because the chips add to what the block holds.
    std::fill(block, block + count, 0.0f);
    // Channel by channel, as each sample's sum has always been taken: the first channel's sample,
    // then the next one's added.
    for (Voice& voice : voices) PlayVoice(voice, first, last, rate, block);
}

// The bend is not linear, so it has to come after the last voice is added; bending voice by voice
// would give another sound.
void RenderTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* block) {
    const int64_t count = TickStartSample(last, rate) - TickStartSample(first, rate);
    SumTicks(voices, first, last, rate, block);
    // The sum bent near full scale, so that no number of channels goes past it.
    for (int64_t i = 0; i < count; ++i) block[i] = MixLimited(block[i]);
}

// The caller provides one block for each voice, each with room for the full count, even where a
// voice ends early: the rest stays zero.
void RenderVoiceTicks(std::vector<Voice>& voices, int64_t first, int64_t last, int rate, float* const* blocks) {
    const int64_t count = TickStartSample(last, rate) - TickStartSample(first, rate);
    for (size_t v = 0; v < voices.size(); ++v) {
        std::fill(blocks[v], blocks[v] + count, 0.0f);
        PlayVoice(voices[v], first, last, rate, blocks[v]);
    }
}

namespace {

// The voices' ticks [0, allTicks) in blocks of a second, bent as the player mixes or not.
bool VoicesInBlocks(std::vector<Voice>& voices, int64_t allTicks, bool bend, int rate, const RenderSink& sink,
                    const RenderProgress& progress) {
    // Blocks start at multiples of 60 ticks, so a full one is exactly `rate` samples and the last
    // is no longer; this leaves one to spare.
    std::vector<float> block(static_cast<size_t>(TickStartSample(kTicksPerBlock, rate)) + 1);
    // 150 ticks give blocks of 60, 60 and 30, with progress 0.4, 0.8 and 1. With no ticks neither
    // callback is called and the result is true.
    for (int64_t first = 0; first < allTicks; first += kTicksPerBlock) {
        const int64_t last = std::min(allTicks, first + kTicksPerBlock);
        if (bend) {
            RenderTicks(voices, first, last, rate, block.data());
        } else {
            SumTicks(voices, first, last, rate, block.data());
        }
        const auto count = static_cast<size_t>(TickStartSample(last, rate) - TickStartSample(first, rate));
        // The buffer is reused for the next block, so a sink that keeps samples must copy them.
        // Progress is told after the sink has taken the block, and a refusal at the last one still
        // returns false.
        if (!sink(block.data(), count)) return false;
        if (progress && !progress(static_cast<double>(last) / static_cast<double>(allTicks))) return false;
    }
    return true;
}

}  // namespace

bool RenderScoreInBlocks(const MmlScore& score, int tempo, int rate, const RenderSink& sink,
                         const RenderProgress& progress) {
    std::vector<Voice> voices = VoicesOf(score, tempo, rate);
    int64_t allTicks = 0;
    // Read off the timelines just built, which saves working out each channel's length again.
    for (const Voice& voice : voices) allTicks = std::max(allTicks, static_cast<int64_t>(voice.timeline.ticks.size()));
    return VoicesInBlocks(voices, allTicks, true, rate, sink, progress);
}

bool RenderChannelsInBlocks(const MmlScore& score, const std::vector<size_t>& channels, int tempo, int rate,
                            int64_t ticks, const RenderSink& sink, const RenderProgress& progress) {
    std::vector<Voice> voices;
    voices.reserve(channels.size());
    for (const size_t c : channels) {
        // An index past the score's channels is skipped; one given twice plays twice and is summed
        // twice.
        if (c < score.channels.size()) voices.push_back(VoiceOf(score, score.channels[c], tempo, rate));
    }
    // The length is the caller's, not the channels': longer pads with silence, shorter cuts them
    // off, and a negative one renders nothing. Stems given the same length therefore line up.
    return VoicesInBlocks(voices, std::max<int64_t>(ticks, 0), false, rate, sink, progress);
}

std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate, const RenderProgress& progress) {
    std::vector<float> mix;
    // Reserves the full length up front, so the growing mix need not be moved and copied block by
    // block.
    mix.reserve(static_cast<size_t>(RenderedSamples(score, tempo, rate)));
    const bool done = RenderScoreInBlocks(
        score, tempo, rate,
        [&mix](const float* samples, size_t count) {
            mix.insert(mix.end(), samples, samples + count);
            return true;
        },
        progress);
    // A partial mix is thrown away. An empty result also comes from a score of no ticks, so it
    // does not by itself prove a stop.
    if (!done) return {};
    return mix;
}

}  // namespace voxtrope::playback
