/*
 * Computes an FM channel's samples in integers from two lookup tables. StartNote resets an
 * OperatorPair; each NextCarrierOutput call then advances its phases, runs the modulator through
 * OperatorOutput and bends the carrier's phase with the result. The pair holds all that lasts
 * between samples, so a note's calls must come in order.
 */
#include "fm_operator.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::fm {
namespace {

// The ROMs, from formulas that reproduce them entry for entry: a quarter wave of −log2(sin) in
// 1/256 units, and 2^x for the fraction of an attenuation, 1024 … 2042.
struct OperatorRoms {
    uint16_t logSine[256];
    uint16_t exponential[256];
    OperatorRoms() {
        for (int i = 0; i < 256; ++i) {
            // The half step keeps the sine above zero, where its logarithm would be infinite:
            // entry 0 is 2137, entry 255 is 0.
            logSine[i] = static_cast<uint16_t>(std::lround(-std::log2(std::sin((i + 0.5) * M_PI / 512)) * 256));
            exponential[i] = static_cast<uint16_t>(1024 + std::lround((std::exp2((255 - i) / 256.0) - 1) * 1024));
        }
    }
};

const OperatorRoms& Roms() {
    static const OperatorRoms roms;
    return roms;
}

}  // namespace

int OperatorOutput(int phase, int attenuationSteps, bool halfSine) {
    const OperatorRoms& roms = Roms();
    phase &= 1023;
    const bool negative = (phase & 512) != 0;
    if (halfSine && negative) return -1;  // the magnitude shifted out, then complemented
    int quarter = phase & 255;
    if (phase & 256) quarter = 255 - quarter;
    // Adding logarithms multiplies amplitudes. 256 units, or 16 envelope steps, halve the output:
    // at the sine's peak 0 steps give 2042 and 16 give 1021. The cap keeps the shift below at 15
    // or less.
    const int attenuation = std::min(roms.logSine[quarter] + 16 * std::clamp(attenuationSteps, 0, 127), 4095);
    const int magnitude = roms.exponential[attenuation & 255] >> (attenuation >> 8);
    return negative ? ~magnitude : magnitude;
}

int PhaseIncrement(int fnumber, int block, int multipleCode) {
    // Twice the factor is a whole number even for code 0, whose factor is one half; the division
    // by 2 comes last.
    const int doubled = multipleCode == 0 ? 1 : 2 * static_cast<int>(kMultipleFactor[multipleCode & 15]);
    return ((fnumber & 511) << (block & 7)) * doubled / 2;
}

void StartNote(OperatorPair& pair) {
    pair = {};
    pair.modulatorHeld = true;
}

int NextCarrierOutput(OperatorPair& pair, const VoiceWord& voice, int modulatorIncrement, int carrierIncrement,
                      int carrierAttenuation) {
    constexpr uint32_t kPhaseMask = 0x7FFFF;
    if (pair.modulatorHeld) {
        pair.modulatorHeld = false;
    } else {
        pair.modulatorPhase = (pair.modulatorPhase + static_cast<uint32_t>(modulatorIncrement)) & kPhaseMask;
    }
    pair.carrierPhase = (pair.carrierPhase + static_cast<uint32_t>(carrierIncrement)) & kPhaseMask;

    const int feedback = Feedback(voice);
    // Feedback 0 needs its own case, since a shift by 7 would still let some through. With both
    // outputs at 2042, feedback 1 adds 31 phase steps and feedback 7 adds 2042.
    const int selfModulation = feedback == 0 ? 0 : ((pair.previous[0] + pair.previous[1]) >> 1) >> (7 - feedback);
    const int modulator = OperatorOutput(static_cast<int>(pair.modulatorPhase >> 9) + selfModulation,
                                         2 * voice.totalLevel, ModulatorHalfSine(voice));
    pair.previous[1] = pair.previous[0];
    pair.previous[0] = modulator;
    return OperatorOutput(static_cast<int>(pair.carrierPhase >> 9) + 2 * modulator, carrierAttenuation,
                          CarrierHalfSine(voice));
}

}  // namespace voxtrope::fm
