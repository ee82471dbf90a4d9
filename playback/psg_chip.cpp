// AY-3-8910 tone channel A: a square wave of clock / (16 · TP) Hz whose new period takes effect
// without a phase reset, at the chip's 16-level volume, as measured on an AY-3-8912 by M. Westcott
// (2001, the table the Fuse emulator uses). The unipolar output is centred (its mean removed), so a
// rest is silence.
#include <cmath>

#include "chip_clocks.h"
#include "chip_model.h"

namespace voxtrope::playback {
namespace {

constexpr double kMeasuredLevel[16] = {0x0000, 0x0385, 0x053D, 0x0770, 0x0AD7, 0x0FD5, 0x15B0, 0x230C,
                                       0x2B4C, 0x43C1, 0x5A4B, 0x732F, 0x9204, 0xAFF1, 0xD921, 0xFFFF};

class PsgChip : public ChipModel {
public:
    explicit PsgChip(int rate) : rate_(rate) {}

    void write(uint16_t address, uint8_t value) override {
        if (address < 16) registers_[address] = value;
    }

    void render(float* out, int count) override {
        const double step = PsgPeriodFrequency(registers_[0] | (registers_[1] & 0x0F) << 8) / rate_;  // cycles a sample
        const bool toneOn = (registers_[7] & 0x01) == 0;
        const double level = kMeasuredLevel[registers_[8] & 0x0F] / 65535.0;
        for (int i = 0; i < count; ++i) {
            const double half = toneOn ? (phase_ < 0.5 ? 0.5 : -0.5) : 0.0;
            out[i] += static_cast<float>(level * half * 2.0);
            phase_ += step;
            phase_ -= std::floor(phase_);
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
};

}  // namespace

std::unique_ptr<ChipModel> MakePsgChip(int rate) { return std::make_unique<PsgChip>(rate); }

}  // namespace voxtrope::playback
