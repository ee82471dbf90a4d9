// The three sound sources a channel can play on, each one chip of the MSX era: FM (YM2413), PSG
// (AY-3-8910) and SCC (K051649).
#pragma once

#include <cstdint>

namespace voxtrope {

enum class SoundSource : int32_t { Psg = 1, Scc = 2, Fm = 3 };

}  // namespace voxtrope
