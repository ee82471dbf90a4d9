// AY-3-8910 tone channel A: a square wave of clock / (16 · TP) Hz whose new period takes effect
// without a phase reset, at the chip's 16-level volume, as measured on an AY-3-8912 by M. Westcott
// (2001, the table the Fuse emulator uses). The unipolar output is centred (its mean removed), so a
// rest is silence. The noise generator: a 17-bit shift register fed with bit 0 XOR bit 3 (the
// generator MAME's ay8910.cpp describes), shifted clock / (16 · NP) times a second (the data
// manual's noise period, R6, 5 bits, 0 acting as 1); the mixer (R7, 0 = on) joins tone A and noise
// as the chip does: the channel is high where every enabled source is high.
#include <cmath>

#include "chip_clocks.h"
#include "chip_levels.h"
#include "chip_model.h"
#include "sound_source.h"

namespace voxtrope::playback {
namespace {

class PsgChip : public ChipModel {
public:
    explicit PsgChip(int rate) : rate_(rate) {}

    void write(uint16_t address, uint8_t value) override {
        if (address < 16) registers_[address] = value;
    }

    void render(float* out, int count) override {
        const double step = PsgPeriodFrequency(registers_[0] | (registers_[1] & 0x0F) << 8) / rate_;  // cycles a sample
        const double noiseStep = PsgPeriodFrequency(registers_[6] & 0x1F) / rate_;                   // shifts a sample
        const bool toneOn = (registers_[7] & 0x01) == 0;
        const bool noiseOn = (registers_[7] & 0x08) == 0;
        const double level = kPsgGain * kPsgLevels[registers_[8] & 0x0F] / 65535.0;
        for (int i = 0; i < count; ++i) {
            double half = 0.0;
            if (toneOn || noiseOn) {
                const bool high = (!toneOn || phase_ < 0.5) && (!noiseOn || (noise_ & 1) != 0);
                half = high ? 0.5 : -0.5;
            }
            out[i] += static_cast<float>(level * half * 2.0);
            phase_ += step;
            phase_ -= std::floor(phase_);
            if (noiseOn) {
                noisePhase_ += noiseStep;
                while (noisePhase_ >= 1.0) {
                    noisePhase_ -= 1.0;
                    noise_ = (noise_ >> 1) | (((noise_ ^ (noise_ >> 3)) & 1) << 16);
                }
            }
        }
    }

    std::unique_ptr<ChipModel> clone() const override { return std::make_unique<PsgChip>(*this); }
    bool sameState(const ChipModel& other) const override {
        const auto* chip = dynamic_cast<const PsgChip*>(&other);
        return chip != nullptr && *chip == *this;
    }
    bool operator==(const PsgChip&) const = default;

private:
    int rate_;
    uint8_t registers_[16] = {};
    double phase_ = 0;
    double noisePhase_ = 0;
    uint32_t noise_ = 1;  // the shift register, never all zeros
};

}  // namespace

std::unique_ptr<ChipModel> MakePsgChip(int rate) { return std::make_unique<PsgChip>(rate); }

}  // namespace voxtrope::playback
