// VGM 1.71 files (format document vgmspec171.txt of the VGMPlay distribution): the same register writes the WAV
// is rendered from, for the YM2413 (FM), the AY8910 (PSG) and the K051649 (SCC) at the MSX clocks,
// one 1/60 s wait (735 samples at 44.1 kHz) after each player tick.
#pragma once

#include <cstdint>
#include <vector>

#include "mml_reader.h"
#include "playback_error.h"

namespace voxtrope::playback {

// The bytes of the VGM file of the score at the tempo; or, with an empty result,
// VgmOneChannelPerChip in `error` for a score with two channels of one chip it cannot hold, or
// VgmUserInstrument for two FM channels that want other timbres of the YM2413's one user
// instrument (registers 0-7) at the same tick, naming them: a VGM file here holds the FM's 9 and
// a-d as the YM2413's channels 1-5 (each its own F-number, block, key, instrument and volume),
// the PSG's three channels as the AY-3-8910's A-C with the noise on one of them (its period is
// one register), and the SCC's channels 4-7 or 4-6 and 8 (its last two share one waveform
// memory), each as the chip's channel of its letter.
std::vector<uint8_t> EncodeVgm(const MmlScore& score, int tempo, PlaybackError& error);

}  // namespace voxtrope::playback
