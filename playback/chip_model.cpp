#include "chip_model.h"

namespace voxtrope::playback {

std::unique_ptr<ChipModel> MakePsgChip(int rate);
std::unique_ptr<ChipModel> MakeSccChip(int rate);
std::unique_ptr<ChipModel> MakeFmChip(int rate);

std::unique_ptr<ChipModel> MakeChipModel(ChipKind chip, int rate) {
    switch (chip) {
        case ChipKind::Psg: return MakePsgChip(rate);
        case ChipKind::Scc: return MakeSccChip(rate);
        case ChipKind::Fm: break;
    }
    return MakeFmChip(rate);
}

}  // namespace voxtrope::playback
