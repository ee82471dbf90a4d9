/*
 * Chooses a chip's maker by sound source; the makers are declared here by hand, so their
 * signatures must match the definitions.
 */
#include "chip_model.h"

namespace voxtrope::playback {

std::unique_ptr<ChipModel> MakePsgChip(int rate);
std::unique_ptr<ChipModel> MakeSccChip(int rate);
std::unique_ptr<ChipModel> MakeFmChip(int rate);

std::unique_ptr<ChipModel> MakeChipModel(SoundSource chip, int rate) {
    switch (chip) {
        case SoundSource::Psg: return MakePsgChip(rate);
        case SoundSource::Scc: return MakeSccChip(rate);
        case SoundSource::Fm: break;
    }
    // Values outside the enum end here too.
    return MakeFmChip(rate);
}

}  // namespace voxtrope::playback
