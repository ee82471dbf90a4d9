// A sound chip as the renderer drives it: write a register, render samples. One voice of each
// chip is modelled, the one the converter's channel plays.
#pragma once

#include <cstdint>
#include <memory>

#include "mml_reader.h"

namespace voxtrope::playback {

class ChipModel {
public:
    virtual ~ChipModel() = default;
    // A register write, addressed as in timeline.h.
    virtual void write(uint16_t address, uint8_t value) = 0;
    // Adds `count` samples at the model's output rate to `out`, full scale ±1, at the chip's gain
    // (chip_levels.h).
    virtual void render(float* out, int count) = 0;
    // A copy of the chip as it stands, to go on from later.
    virtual std::unique_ptr<ChipModel> clone() const = 0;
    // Whether `other` is the same chip in the same state: given the same writes from here on, both
    // give the same samples.
    virtual bool sameState(const ChipModel& other) const = 0;
    // The interface holds no state: this lets each chip default its own ==, which sameState uses.
    // Compare chips with sameState.
    bool operator==(const ChipModel&) const = default;
};

// The model of a chip, producing samples at `rate` Hz.
std::unique_ptr<ChipModel> MakeChipModel(SoundSource chip, int rate);

}  // namespace voxtrope::playback
