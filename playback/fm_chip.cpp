// YM2413 (OPLL) channel 1 with the user instrument: the two operators of fm_operator.h (the die's
// ROMs, phase accumulators, feedback and modulation), total level in 0.75 dB and volume in 3 dB
// steps of attenuation, and a 9-bit output. It runs at the chip's rate (φM / 72) and is
// read at the output rate by linear interpolation.
// The envelope is what the fixed voice needs: attack rate 15 starts a note at full level with both
// phases reset, the modulator's a sample after the carrier's (the short damp before it is left out), the level holds while the key is on, and a
// key-off releases the carrier at rate 15 (about 1.3 ms to −48 dB), after which the voice is silent.
#include <cmath>

#include "chip_clocks.h"
#include "chip_levels.h"
#include "chip_model.h"
#include "fm_operator.h"
#include "fm_voice.h"

namespace voxtrope::playback {
namespace {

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
                fm::StartNote(operators_);
                carrierEnvelope_ = 0;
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
            out[i] += static_cast<float>(kFmGain * (last_ + (current_ - last_) * time_) / 256.0);
            time_ += chipSamplesPerOutput_;
        }
    }

    std::unique_ptr<ChipModel> clone() const override { return std::make_unique<FmChip>(*this); }
    bool sameState(const ChipModel& other) const override {
        const auto* chip = dynamic_cast<const FmChip*>(&other);
        return chip != nullptr && *chip == *this;
    }
    bool operator==(const FmChip&) const = default;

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

        const int volume = registers_[0x30] & 0x0F;
        const int carrier = fm::NextCarrierOutput(operators_, voice, fm::PhaseIncrement(fnumber, block, voice.modulatorMultiple),
                                                  fm::PhaseIncrement(fnumber, block, registers_[0x01] & 0x0F),
                                                  carrierEnvelope_ + 8 * volume);
        return carrier >> 3;
    }

    double chipSamplesPerOutput_;
    double time_ = 1.0;
    int last_ = 0, current_ = 0;
    uint8_t registers_[0x40] = {};
    fm::OperatorPair operators_;
    int carrierEnvelope_ = 127;  // silent until the first key-on
};

}  // namespace

std::unique_ptr<ChipModel> MakeFmChip(int rate) { return std::make_unique<FmChip>(rate); }

}  // namespace voxtrope::playback
