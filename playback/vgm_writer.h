// VGM 1.71 files (format document vgmspec171.txt of the VGMPlay distribution): the same register writes the WAV
// is rendered from, for the YM2413 (FM), the AY8910 (PSG) and the K051649 (SCC) at the MSX clocks,
// one 1/60 s wait (735 samples at 44.1 kHz) after each player tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mml_reader.h"

namespace voxtrope::playback {

// The bytes of the VGM file of the score at the tempo, or "" in `error` with an empty result when
// the score has two channels of one chip (a VGM holds one voice of each here).
std::vector<uint8_t> EncodeVgm(const MmlScore& score, int tempo, std::string& error);

}  // namespace voxtrope::playback
