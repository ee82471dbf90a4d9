// YM2413 (OPLL) channel 1 with the user instrument: two operators from the chip's own log-sine and
// exponential tables (256 entries each, formulas that reproduce the die ROM, Nuked-OPLL), a 19-bit
// phase accumulator per operator advanced by F · 2^B · MULT per sample, total level in 0.75 dB and
// volume in 3 dB steps of attenuation, feedback from the mean of the modulator's two previous
// outputs, half-sine waveforms, and a 9-bit output. It runs at the chip's rate (φM / 72) and is
// read at the output rate by linear interpolation.
// The envelope is what the fixed voice needs: attack rate 15 starts a note at full level with both
// phases reset (the short damp before it is left out), the level holds while the key is on, and a
// key-off releases the carrier at rate 15 (about 1.3 ms to −48 dB), after which the voice is silent.
#include <cmath>

#include "chip_clocks.h"
#include "chip_model.h"
#include "fm_voice.h"

namespace voxtrope::playback {
namespace {

struct OperatorTables {
    uint16_t logSine[256];
    uint16_t exponential[256];
    OperatorTables() {
        for (int i = 0; i < 256; ++i) {
            logSine[i] = static_cast<uint16_t>(std::lround(-std::log2(std::sin((i + 0.5) * M_PI / 512)) * 256));
            exponential[i] = static_cast<uint16_t>(1024 + std::lround((std::exp2((255 - i) / 256.0) - 1) * 1024));
        }
    }
};

const OperatorTables& Tables() {
    static const OperatorTables tables;
    return tables;
}

// One operator's output for a 10-bit phase, an attenuation in envelope steps (0.375 dB) and the
// waveform: −2042 … 2042.
int OperatorOutput(int phase, int steps, bool halfSine) {
    const OperatorTables& t = Tables();
    phase &= 1023;
    if (halfSine && (phase & 512)) return 0;
    int quarter = phase & 255;
    if (phase & 256) quarter = 255 - quarter;
    int attenuation = t.logSine[quarter] + 16 * std::min(127, steps);
    attenuation = std::min(attenuation, 4095);
    const int magnitude = t.exponential[attenuation & 255] >> (attenuation >> 8);
    return (phase & 512) ? -magnitude : magnitude;
}

class FmChip : public ChipModel {
public:
    explicit FmChip(int rate) : chipSamplesPerOutput_(kOpllSampleRate / rate) {}

    void write(uint16_t address, uint8_t value) override {
        if (address >= 0x40) return;
        const bool wasKeyed = (registers_[0x20] & 0x10) != 0;
        registers_[address] = value;
        if (address == 0x20) {
            const bool keyed = (value & 0x10) != 0;
            if (keyed && !wasKeyed) {
                modulatorPhase_ = carrierPhase_ = 0;
                carrierEnvelope_ = 0;
                previous_[0] = previous_[1] = 0;
            }
        }
    }

    void render(float* out, int count) override {
        for (int i = 0; i < count; ++i) {
            // Linear interpolation between the two chip samples around the output time.
            while (time_ >= 1.0) {
                last_ = current_;
                current_ = Step();
                time_ -= 1.0;
            }
            out[i] += static_cast<float>((last_ + (current_ - last_) * time_) / 256.0);
            time_ += chipSamplesPerOutput_;
        }
    }

private:
    // One sample at the chip's rate: −256 … 255.
    int Step() {
        const fm::VoiceWord voice = fm::UnpackWord(static_cast<uint16_t>(
            (registers_[0x00] & 0x0F) | (registers_[0x02] & 0x3F) << 4 | (registers_[0x03] & 0x1F) << 10));
        const int fnumber = registers_[0x10] | (registers_[0x20] & 1) << 8;
        const int block = (registers_[0x20] >> 1) & 7;
        const bool keyed = (registers_[0x20] & 0x10) != 0;
        if (!keyed && carrierEnvelope_ < 127) carrierEnvelope_ = std::min(127, carrierEnvelope_ + 2);
        if (!keyed && carrierEnvelope_ >= 127) return 0;

        auto increment = [&](int code) {
            const int doubled = code == 0 ? 1 : 2 * static_cast<int>(fm::kMultipleFactor[code]);
            return (fnumber << block) * doubled / 2;
        };
        modulatorPhase_ = (modulatorPhase_ + increment(voice.modulatorMultiple)) & 0x7FFFF;
        carrierPhase_ = (carrierPhase_ + increment(registers_[0x01] & 0x0F)) & 0x7FFFF;

        const int feedback = fm::Feedback(voice);
        const int selfModulation = feedback == 0 ? 0 : ((previous_[0] + previous_[1]) >> 1) >> (7 - feedback);
        const int modulator = OperatorOutput((modulatorPhase_ >> 9) + selfModulation, 2 * voice.totalLevel,
                                             fm::ModulatorHalfSine(voice));
        previous_[1] = previous_[0];
        previous_[0] = modulator;
        const int volume = registers_[0x30] & 0x0F;
        const int carrier = OperatorOutput((carrierPhase_ >> 9) + 2 * modulator, carrierEnvelope_ + 8 * volume,
                                           fm::CarrierHalfSine(voice));
        return carrier >> 3;
    }

    double chipSamplesPerOutput_;
    double time_ = 1.0;
    int last_ = 0, current_ = 0;
    uint8_t registers_[0x40] = {};
    int modulatorPhase_ = 0, carrierPhase_ = 0;
    int carrierEnvelope_ = 127;  // silent until the first key-on
    int previous_[2] = {};
};

}  // namespace

std::unique_ptr<ChipModel> MakeFmChip(int rate) { return std::make_unique<FmChip>(rate); }

}  // namespace voxtrope::playback
