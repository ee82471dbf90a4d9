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
    // Adds `count` samples at the model's output rate to `out`, full scale ±1.
    virtual void render(float* out, int count) = 0;
};

// The model of a chip, producing samples at `rate` Hz.
std::unique_ptr<ChipModel> MakeChipModel(SoundSource chip, int rate);

}  // namespace voxtrope::playback
