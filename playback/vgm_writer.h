// VGM 1.71 files (format document vgmspec171.txt of the VGMPlay distribution): the same register writes the WAV
// is rendered from, for the YM2413 (FM), the AY8910 (PSG) and the K051649 (SCC) at the MSX clocks,
// one 1/60 s wait (735 samples at 44.1 kHz) after each player tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mml_reader.h"

namespace voxtrope::playback {

// Said when a score has two channels of one chip: a VGM file here holds one voice of each chip.
inline constexpr char kVgmOneChannelPerChip[] = "VGMファイルには音源ごとに1チャンネルしか入りません";

// The bytes of the VGM file of the score at the tempo; or, with an empty result, the message in
// `error` for a score with two channels of one chip, naming them: kVgmOneChannelPerChip
// " (9 と a はどちらもFM音源です)".
std::vector<uint8_t> EncodeVgm(const MmlScore& score, int tempo, std::string& error);

}  // namespace voxtrope::playback
