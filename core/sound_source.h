// The three sound sources a channel can play on, each one chip of the MSX era: FM (YM2413), PSG
// (AY-3-8910) and SCC (K051649).
#pragma once

#include <cstdint>

namespace voxtrope {

enum class SoundSource : int32_t { Psg = 1, Scc = 2, Fm = 3 };

// The PSG's 16 volume levels as measured on an AY-3-8912 by M. Westcott (comp.sys.sinclair, 2001,
// the table the Fuse emulator uses), 0xFFFF full scale: what the player sounds and what the
// speech converter aims at.
inline constexpr uint16_t kPsgLevels[16] = {0x0000, 0x0385, 0x053D, 0x0770, 0x0AD7, 0x0FD5, 0x15B0, 0x230C,
                                            0x2B4C, 0x43C1, 0x5A4B, 0x732F, 0x9204, 0xAFF1, 0xD921, 0xFFFF};

}  // namespace voxtrope
