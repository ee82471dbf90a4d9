#include "kept_render.h"

#include <algorithm>
#include <limits>

#include "wav_writer.h"

namespace voxtrope::playback {
namespace {

int64_t TicksOf(const std::vector<Voice>& voices) {
    int64_t ticks = 0;
    for (const Voice& voice : voices) ticks = std::max(ticks, static_cast<int64_t>(voice.timeline.ticks.size()));
    return ticks;
}

std::vector<std::unique_ptr<ChipModel>> StatesOf(const std::vector<Voice>& voices) {
    std::vector<std::unique_ptr<ChipModel>> states;
    states.reserve(voices.size());
    for (const Voice& voice : voices) states.push_back(voice.chip->clone());
    return states;
}

std::vector<std::unique_ptr<ChipModel>> Copy(const std::vector<std::unique_ptr<ChipModel>>& states) {
    std::vector<std::unique_ptr<ChipModel>> copy;
    copy.reserve(states.size());
    for (const auto& state : states) copy.push_back(state->clone());
    return copy;
}

bool SameStates(const std::vector<Voice>& voices, const std::vector<std::unique_ptr<ChipModel>>& states) {
    for (size_t c = 0; c < voices.size(); ++c) {
        if (!voices[c].chip->sameState(*states[c])) return false;
    }
    return true;
}

// The voices rendered from second `second` (their chips as they were there) into `out`, whose
// samples and states reach that second already. With `kept`, the rendering stops at the first
// second past `lastChanged` where the chips stand as they stood in `kept`, and takes the rest from
// it; or at tick `stopAt` (a second's start), taking the rest from `kept` as a stand-in
// (out.staleFrom, out.resume). Returns the tick it stopped at, or -1 when `progress` stopped it.
int64_t RenderFrom(std::vector<Voice>& voices, int64_t second, const KeptRender* kept, int64_t lastChanged,
                   KeptRender& out, const RenderProgress& progress,
                   int64_t stopAt = std::numeric_limits<int64_t>::max()) {
    const int rate = out.rate;
    const int64_t ticks = TicksOf(voices);
    const int64_t start = second * kTicksPerBlock;
    const auto blockSize = static_cast<size_t>(TickStartSample(kTicksPerBlock, rate)) + 1;
    // Mixed, one block; apart, one a channel.
    std::vector<float> block(out.apart ? blockSize * voices.size() : blockSize);
    std::vector<float*> blocks;
    for (size_t c = 0; out.apart && c < voices.size(); ++c) blocks.push_back(block.data() + c * blockSize);
    if (out.apart) {
        out.channelSamples.resize(voices.size());
        for (std::vector<float>& samples : out.channelSamples) samples.reserve(static_cast<size_t>(TickStartSample(ticks, rate)));
    } else {
        out.pcm.reserve(static_cast<size_t>(TickStartSample(ticks, rate)));
    }
    int64_t first = start;
    for (; first < ticks; first += kTicksPerBlock) {
        const auto s = static_cast<size_t>(first / kTicksPerBlock);
        const bool back = kept != nullptr && first > lastChanged && s < kept->states.size() && SameStates(voices, kept->states[s]);
        if (kept != nullptr && !back && first >= stopAt && s < kept->states.size()) {
            out.staleFrom = first;
            out.resume = StatesOf(voices);
        }
        if (back || out.staleFrom >= 0) {
            // Back where the kept render was, with the same writes to come: the rest is its (or
            // stands in for now).
            const auto from = static_cast<size_t>(TickStartSample(first, rate));
            if (!out.apart) out.pcm.insert(out.pcm.end(), kept->pcm.begin() + static_cast<std::ptrdiff_t>(from), kept->pcm.end());
            for (size_t c = 0; out.apart && c < voices.size(); ++c) {
                const std::vector<float>& rest = kept->channelSamples[c];
                out.channelSamples[c].insert(out.channelSamples[c].end(), rest.begin() + static_cast<std::ptrdiff_t>(from), rest.end());
            }
            for (size_t k = s; k < kept->states.size(); ++k) out.states.push_back(Copy(kept->states[k]));
            break;
        }
        out.states.push_back(StatesOf(voices));
        const int64_t last = std::min(ticks, first + kTicksPerBlock);
        const auto count = static_cast<size_t>(TickStartSample(last, rate) - TickStartSample(first, rate));
        if (out.apart) {
            RenderVoiceTicks(voices, first, last, rate, blocks.data());
            for (size_t c = 0; c < voices.size(); ++c) out.channelSamples[c].insert(out.channelSamples[c].end(), blocks[c], blocks[c] + count);
        } else {
            RenderTicks(voices, first, last, rate, block.data());
            for (size_t i = 0; i < count; ++i) out.pcm.push_back(Pcm16Sample(block[i]));
        }
        if (progress && !progress(static_cast<double>(last - start) / static_cast<double>(ticks - start))) {
            out = KeptRender{};
            return -1;
        }
    }
    out.timelines.clear();
    for (Voice& voice : voices) out.timelines.push_back(std::move(voice.timeline));
    return std::min(first, ticks);
}

// Whether two timelines write the same at tick k (past its end a channel is not played).
bool SameAt(const Timeline& a, const Timeline& b, size_t k) {
    if (k >= a.ticks.size() || k >= b.ticks.size()) return k >= a.ticks.size() && k >= b.ticks.size();
    return a.ticks[k] == b.ticks[k];
}

}  // namespace

size_t KeptSamples(const KeptRender& kept) {
    if (!kept.apart) return kept.pcm.size();
    return kept.channelSamples.empty() ? 0 : kept.channelSamples.front().size();
}

bool RenderKept(const MmlScore& score, int tempo, int rate, KeptRender& kept, const RenderProgress& progress, bool apart) {
    kept = KeptRender{};
    kept.tempo = tempo;
    kept.rate = rate;
    kept.apart = apart;
    std::vector<Voice> voices = VoicesOf(score, tempo, rate);
    return RenderFrom(voices, 0, nullptr, 0, kept, progress) >= 0;
}

bool RenderEdited(const MmlScore& edited, const KeptRender& kept, KeptRender& out, RenderedAgain& again,
                  const RenderProgress& progress, int secondsPast) {
    std::vector<Voice> voices = VoicesOf(edited, kept.tempo, kept.rate);
    bool comparable = voices.size() == kept.timelines.size() && !kept.states.empty() &&
                      (kept.staleFrom < 0 || kept.resume.size() == voices.size());
    for (size_t c = 0; comparable && c < voices.size(); ++c) comparable = voices[c].timeline.chip == kept.timelines[c].chip;
    out = KeptRender{};
    out.tempo = kept.tempo;
    out.rate = kept.rate;
    out.apart = kept.apart;
    if (!comparable) {
        again = {0, TicksOf(voices)};
        return RenderFrom(voices, 0, nullptr, 0, out, progress) >= 0;
    }
    // The first and the last tick whose writes differ, in any channel.
    int64_t firstChanged = std::numeric_limits<int64_t>::max(), lastChanged = -1;
    for (size_t c = 0; c < voices.size(); ++c) {
        const Timeline &before = kept.timelines[c], &after = voices[c].timeline;
        const size_t ticks = std::max(before.ticks.size(), after.ticks.size());
        for (size_t k = 0; k < ticks; ++k) {
            if (SameAt(before, after, k)) continue;
            firstChanged = std::min(firstChanged, static_cast<int64_t>(k));
            lastChanged = std::max(lastChanged, static_cast<int64_t>(k));
        }
    }
    if (lastChanged < 0 && kept.staleFrom < 0) {
        out.timelines = kept.timelines;
        for (const auto& states : kept.states) out.states.push_back(Copy(states));
        out.pcm = kept.pcm;
        out.channelSamples = kept.channelSamples;
        again = {};
        return true;
    }
    // From the start of the second the first change falls in, the chips as they were there; or
    // from where the kept render was left for later, the chips as the edit left them.
    size_t second = std::min(static_cast<size_t>(firstChanged / kTicksPerBlock), kept.states.size() - 1);
    const bool resuming = kept.staleFrom >= 0 && static_cast<int64_t>(second) * kTicksPerBlock >= kept.staleFrom;
    if (resuming) second = static_cast<size_t>(kept.staleFrom / kTicksPerBlock);
    for (size_t s = 0; s < second; ++s) out.states.push_back(Copy(kept.states[s]));
    for (size_t c = 0; c < voices.size(); ++c) voices[c].chip = (resuming ? kept.resume[c] : kept.states[second][c])->clone();
    // The writes from the first change on are the same in `kept`, in what it stands in with, and
    // in the edit only past both the edit's last change and where `kept` was left.
    const int64_t editEnd = std::max(lastChanged, static_cast<int64_t>(second) * kTicksPerBlock);  // the edit's own
    if (kept.staleFrom >= 0) lastChanged = std::max(lastChanged, kept.staleFrom - 1);
    // Left for later only where the kept samples can stand in: a song of the same length.
    const int64_t keptTicks = static_cast<int64_t>(kept.states.size()) * kTicksPerBlock;
    const bool sameLength = (TicksOf(voices) + kTicksPerBlock - 1) / kTicksPerBlock * kTicksPerBlock == keptTicks &&
                            TickStartSample(TicksOf(voices), kept.rate) == static_cast<int64_t>(KeptSamples(kept));
    const int64_t stopAt = secondsPast >= 0 && sameLength
                               ? (editEnd / kTicksPerBlock + 1 + secondsPast) * kTicksPerBlock
                               : std::numeric_limits<int64_t>::max();
    const auto keptSamples = static_cast<size_t>(TickStartSample(static_cast<int64_t>(second) * kTicksPerBlock, kept.rate));
    const auto edgeSamples = static_cast<size_t>(TickStartSample(TicksOf(voices), kept.rate));  // a shortened song
    const size_t keep = std::min({keptSamples, KeptSamples(kept), edgeSamples});
    out.pcm.assign(kept.pcm.begin(), kept.pcm.begin() + static_cast<std::ptrdiff_t>(kept.apart ? 0 : keep));
    if (kept.apart) {
        out.channelSamples.resize(voices.size());
        for (size_t c = 0; c < voices.size(); ++c) {
            out.channelSamples[c].assign(kept.channelSamples[c].begin(), kept.channelSamples[c].begin() + static_cast<std::ptrdiff_t>(keep));
        }
    }
    const int64_t end = RenderFrom(voices, static_cast<int64_t>(second), &kept, lastChanged, out, progress, stopAt);
    again = {static_cast<int64_t>(second) * kTicksPerBlock, end};
    return end >= 0;
}

}  // namespace voxtrope::playback
