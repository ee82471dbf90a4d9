// Fixed memory blocks: allocated once, never moved, contents not initialised.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace voxtrope::platform {

// Blocks are counted in a signed 32-bit size; anything larger is refused with null.
inline void* AllocateFixedBlock(uint32_t bytes) {
    if (bytes == 0 || bytes > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    return std::malloc(bytes);
}

inline void FreeFixedBlock(void* block) { std::free(block); }

}  // namespace voxtrope::platform
