// Konami SCC (K051649) channel 1: a 32-byte waveform played one byte every P + 1 clocks of the MSX
// clock (f = 3,579,545 / (32 · (P + 1))), halted for P ≤ 8; a period write restarts the current
// byte's count; volume is linear, floor(sample · vol / 16) (openMSX notes by J. De Schrijder).
//
// The chip's output is a staircase whose steps come up to a million times a second; taken one
// value per output sample, its images above half the output rate fold back as lines at no
// harmonic of the note. Each step is therefore added at its exact time as a band-limited step
// (band_limited_steps.h), as the analogue stage after the chip's DAC limits the band; a write that
// changes the level (waveform, volume, key) steps it at the start of its tick.
#include "band_limited_steps.h"
#include "chip_clocks.h"
#include "chip_levels.h"
#include "chip_model.h"

namespace voxtrope::playback {
namespace {

class SccChip : public ChipModel {
public:
    explicit SccChip(int rate) : clocksPerSample_(kMsxClock / rate), samplesPerClock_(rate / kMsxClock) {}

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
        stepTo(level(), 0);
        const double stepClocks = period_ + 1;
        for (int i = 0; i < count; ++i) {
            if (period_ > 8) {  // else halted
                double left = clocksPerSample_, at = 0;
                while (counted_ + left >= stepClocks) {
                    const double part = stepClocks - counted_;
                    at += part;
                    left -= part;
                    counted_ = 0;
                    position_ = (position_ + 1) & 31;
                    stepTo(level(), at * samplesPerClock_);
                }
                counted_ += left;
            }
            out[i] += static_cast<float>(kSccGain / 128 * steps_.take());
        }
    }

    std::unique_ptr<ChipModel> clone() const override { return std::make_unique<SccChip>(*this); }
    bool sameState(const ChipModel& other) const override {
        const auto* chip = dynamic_cast<const SccChip*>(&other);
        return chip != nullptr && *chip == *this;
    }
    bool operator==(const SccChip&) const = default;

private:
    // The DAC's level, in 128ths of full scale.
    int level() const { return on_ ? wave_[position_] * volume_ >> 4 : 0; }

    // The output steps to `level` at `offset` (0-1) of the way through the current sample.
    void stepTo(int level, double offset) {
        if (level != sounding_) steps_.add(level - sounding_, offset);
        sounding_ = level;
    }

    double clocksPerSample_, samplesPerClock_;
    BandLimitedSteps steps_;
    int sounding_ = 0;  // the level the output last stepped to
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
