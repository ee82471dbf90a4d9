// Konami SCC (K051649) channel 1: a 32-byte waveform played one byte every P + 1 clocks of the MSX
// clock (f = 3,579,545 / (32 · (P + 1))), halted for P ≤ 8; a period write restarts the current
// byte's count; volume is linear, floor(sample · vol / 16) (openMSX notes by J. De Schrijder).
#include "chip_clocks.h"
#include "chip_model.h"

namespace voxtrope::playback {
namespace {

class SccChip : public ChipModel {
public:
    explicit SccChip(int rate) : clocksPerSample_(kMsxClock / rate) {}

    void write(uint16_t address, uint8_t value) override {
        const int port = address >> 8, reg = address & 0xFF;
        if (port == 0 && reg < 32) wave_[reg] = static_cast<int8_t>(value);
        if (port == 1 && reg < 2) {
            period_ = reg == 0 ? (period_ & 0xF00) | value : (period_ & 0x0FF) | (value & 0x0F) << 8;
            counted_ = 0;
        }
        if (port == 2 && reg == 0) volume_ = value & 0x0F;
        if (port == 3) on_ = (value & 1) != 0;
    }

    void render(float* out, int count) override {
        for (int i = 0; i < count; ++i) {
            if (on_) out[i] += static_cast<float>((wave_[position_] * volume_ >> 4) / 128.0);
            if (period_ <= 8) continue;  // halted
            counted_ += clocksPerSample_;
            const double stepClocks = period_ + 1;
            while (counted_ >= stepClocks) {
                counted_ -= stepClocks;
                position_ = (position_ + 1) & 31;
            }
        }
    }

    std::unique_ptr<ChipModel> clone() const override { return std::make_unique<SccChip>(*this); }
    bool sameState(const ChipModel& other) const override {
        const auto* chip = dynamic_cast<const SccChip*>(&other);
        return chip != nullptr && *chip == *this;
    }
    bool operator==(const SccChip&) const = default;

private:
    double clocksPerSample_;
    int8_t wave_[32] = {};
    int period_ = 0;
    int volume_ = 0;
    bool on_ = false;
    int position_ = 0;
    double counted_ = 0;
};

}  // namespace

std::unique_ptr<ChipModel> MakeSccChip(int rate) { return std::make_unique<SccChip>(rate); }

}  // namespace voxtrope::playback
