#include "renderer.h"

#include <algorithm>

#include "chip_model.h"
#include "timeline.h"

namespace voxtrope::playback {

int64_t TickStartSample(int64_t tick, int rate) { return (tick * rate + 30) / 60; }

std::vector<float> RenderScore(const MmlScore& score, int tempo, int rate) {
    std::vector<float> mix;
    for (const MmlChannel& channel : score.channels) {
        const Timeline timeline = BuildTimeline(channel, tempo);
        const std::unique_ptr<ChipModel> chip = MakeChipModel(channel.chip, rate);
        const auto ticks = static_cast<int64_t>(timeline.ticks.size());
        if (static_cast<int64_t>(mix.size()) < TickStartSample(ticks, rate)) {
            mix.resize(static_cast<size_t>(TickStartSample(ticks, rate)), 0.0f);
        }
        for (int64_t k = 0; k < ticks; ++k) {
            for (const RegisterWrite& write : timeline.ticks[static_cast<size_t>(k)]) chip->write(write.address, write.value);
            const int64_t from = TickStartSample(k, rate), to = TickStartSample(k + 1, rate);
            chip->render(mix.data() + from, static_cast<int>(to - from));
        }
    }
    return mix;
}

}  // namespace voxtrope::playback
