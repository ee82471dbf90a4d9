// Konami SCC (K051649) channel 1: a 32-byte waveform played one byte every P + 1 clocks of the MSX
// clock (f = 3,579,545 / (32 · (P + 1))), halted for P ≤ 8; a period write restarts the current
// byte's count; volume is linear, floor(sample · vol / 16) (openMSX notes by J. De Schrijder).
//
// The chip's output is a staircase whose steps come up to a million times a second; taken one
// value per output sample, its images above half the output rate fold back as lines at no
// harmonic of the note. The staircase is therefore averaged exactly over each of 4 sub-samples per
// output sample and brought to the output rate by a Kaiser-windowed low-pass (J. F. Kaiser, "Nonrecursive
// digital filter design using the I0-sinh window function", Proc. IEEE ISCAS 1974; length and β
// from his design formulas for 80 dB), as the analogue stage after the chip's DAC limits the band.
#include <array>
#include <cmath>
#include <vector>

#include "chip_clocks.h"
#include "chip_levels.h"
#include "chip_model.h"

namespace voxtrope::playback {
namespace {

constexpr int kSubSamples = 4;  // sub-samples per output sample
constexpr int kTaps = 127;      // transition 0.42-0.58 of the output rate, 80 dB (Kaiser: (80 − 7.95) / (14.36 · 0.04))
constexpr double kBeta = 7.857;  // 0.1102 · (80 − 8.7)

// The low-pass at the sub-sample rate, cut at half the output rate, gain 1.
const std::array<double, kTaps>& LowPass() {
    static const std::array<double, kTaps> taps = [] {
        std::array<double, kTaps> h{};
        const double middle = (kTaps - 1) / 2.0, cutoff = 0.5 / kSubSamples;  // cycles a sub-sample
        double sum = 0;
        for (int i = 0; i < kTaps; ++i) {
            const double t = i - middle;
            const double sinc = t == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * t) / (M_PI * t);
            const double r = t / middle;
            h[i] = sinc * std::cyl_bessel_i(0.0, kBeta * std::sqrt(1 - r * r)) / std::cyl_bessel_i(0.0, kBeta);
            sum += h[i];
        }
        for (double& tap : h) tap /= sum;
        return h;
    }();
    return taps;
}

class SccChip : public ChipModel {
public:
    explicit SccChip(int rate) : clocksPerSub_(kMsxClock / rate / kSubSamples), history_(2 * kTaps, 0.0) {}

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
        const std::array<double, kTaps>& h = LowPass();
        for (int i = 0; i < count; ++i) {
            for (int s = 0; s < kSubSamples; ++s) push(subSample());
            // history_[at_ .. at_ + kTaps) holds the latest kTaps sub-samples, oldest first.
            const double* x = history_.data() + at_;
            double sum = 0;
            for (int j = 0; j < kTaps; ++j) sum += h[j] * x[j];
            out[i] += static_cast<float>(kSccGain * sum);
        }
    }

    std::unique_ptr<ChipModel> clone() const override { return std::make_unique<SccChip>(*this); }
    bool sameState(const ChipModel& other) const override {
        const auto* chip = dynamic_cast<const SccChip*>(&other);
        return chip != nullptr && *chip == *this;
    }
    bool operator==(const SccChip&) const = default;

private:
    double level() const { return on_ ? (wave_[position_] * volume_ >> 4) / 128.0 : 0.0; }

    // The staircase's mean over the next sub-sample.
    double subSample() {
        if (period_ <= 8) return level();  // halted
        const double stepClocks = period_ + 1;
        double left = clocksPerSub_, sum = 0;
        while (counted_ + left >= stepClocks) {
            const double part = stepClocks - counted_;
            sum += level() * part;
            left -= part;
            counted_ = 0;
            position_ = (position_ + 1) & 31;
        }
        sum += level() * left;
        counted_ += left;
        return sum / clocksPerSub_;
    }

    // Keeps the last kTaps sub-samples contiguous: each is stored twice, kTaps apart.
    void push(double value) {
        history_[write_] = value;
        history_[write_ + kTaps] = value;
        write_ = write_ + 1 == kTaps ? 0 : write_ + 1;
        at_ = write_;
    }

    double clocksPerSub_;
    std::vector<double> history_;
    int write_ = 0, at_ = 0;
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
