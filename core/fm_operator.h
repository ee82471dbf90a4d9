// The YM2413's two operators as the die computes them, for the player's chip model and for the
// analyser's check of its timbre table against the chip: the log-sine and exponential ROMs, the
// 19-bit phase accumulators, the modulator's feedback and the phase modulation of the carrier.
// Die-level facts from Nuked-OPLL (the operator traced from the die: negative outputs are the
// one's complement of the magnitude, a half-sine's silent half is −1, the carrier's phase input is
// twice the modulator's output) and andete's YM2413 measurements (the modulator's phase runs one
// sample behind the carrier's: it is reset one sample later at key-on).
#pragma once

#include <cstdint>

#include "fm_voice.h"

namespace voxtrope::fm {

// The chip's sample rate on an MSX: φM / 72 with φM = 3,579,545 Hz (application manual §III-1-6).
inline constexpr double kChipSampleRate = 3579545.0 / 72;

// One operator's output for a 10-bit phase (1024 steps a cycle), an attenuation in envelope steps
// (0.375 dB, saturating at 127) and the waveform: −2043 … 2042.
int OperatorOutput(int phase, int attenuationSteps, bool halfSine);

// The phase accumulator's advance per chip sample for F-number F, block B and MULT code:
// F · 2^B · factor (factor ½ for code 0).
int PhaseIncrement(int fnumber, int block, int multipleCode);

// The state of one channel's two operators between samples.
struct OperatorPair {
    uint32_t modulatorPhase = 0;  // 19-bit accumulators (10.9 fixed point)
    uint32_t carrierPhase = 0;
    int previous[2] = {};         // the modulator's last two outputs, for its feedback
    bool modulatorHeld = false;   // the modulator waits one sample after a key-on

    bool operator==(const OperatorPair&) const = default;
};

// Key-on: both phases and the feedback memory start again, the modulator a sample after the carrier.
void StartNote(OperatorPair& pair);

// One sample at the chip's rate: advances both phases and returns the carrier's output (−2043 …
// 2042; the channel's 9-bit output is this shifted right by 3). The modulator's attenuation is its
// total level (2 envelope steps per TL step); the carrier's is given in envelope steps.
int NextCarrierOutput(OperatorPair& pair, const VoiceWord& voice, int modulatorIncrement, int carrierIncrement,
                      int carrierAttenuation);

}  // namespace voxtrope::fm
