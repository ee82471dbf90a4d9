#include "renderer.h"

#include <algorithm>

#include "chip_model.h"
#include "timeline.h"

namespace voxtrope::playback {

int64_t TickStartSample(int64_t tick, int rate) { return (tick * rate + 30) / 60; }

std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate) { return RenderScore(score, tempo, rate, {}); }

std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate,
                               const std::function<bool(double done)>& progress) {
    std::vector<Timeline> timelines;
    timelines.reserve(score.channels.size());
    int64_t allTicks = 0, doneTicks = 0;
    for (const MmlChannel& channel : score.channels) {
        timelines.push_back(BuildTimeline(channel, tempo));
        allTicks += static_cast<int64_t>(timelines.back().ticks.size());
    }
    std::vector<float> mix;
    for (size_t c = 0; c < score.channels.size(); ++c) {
        const MmlChannel& channel = score.channels[c];
        const Timeline& timeline = timelines[c];
        const std::unique_ptr<ChipModel> chip = MakeChipModel(channel.chip, rate);
        const auto ticks = static_cast<int64_t>(timeline.ticks.size());
        if (static_cast<int64_t>(mix.size()) < TickStartSample(ticks, rate)) {
            mix.resize(static_cast<size_t>(TickStartSample(ticks, rate)), 0.0f);
        }
        for (int64_t k = 0; k < ticks; ++k) {
            for (const RegisterWrite& write : timeline.ticks[static_cast<size_t>(k)]) chip->write(write.address, write.value);
            const int64_t from = TickStartSample(k, rate), to = TickStartSample(k + 1, rate);
            chip->render(mix.data() + from, static_cast<int>(to - from));
            if (progress && ++doneTicks % 60 == 0 && !progress(static_cast<double>(doneTicks) / allTicks)) return {};
        }
    }
    return mix;
}

}  // namespace voxtrope::playback
