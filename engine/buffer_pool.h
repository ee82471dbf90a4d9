// The pool that owns the memory of loaded files until a conversion ends.
#pragma once

#include <cstdint>

namespace voxtrope {

// Up to 256 fixed blocks between two releases; empty between conversions.
struct BufferPool {
    static constexpr int kSlots = 256;
    void* blocks[kSlots];  // one per slot; null for a free slot or a failed allocation
    int count;             // slots in use, 0-256
};

// With `bytes` > 0: allocates an uninitialised block, records it in the next slot and returns
// it; a failed allocation returns null and still takes the slot. A request with all 256 slots
// taken is refused with null and takes nothing. With `bytes` = 0: releases every block, the most
// recent first, and returns null.
void* PoolAlloc(BufferPool& pool, uint32_t bytes);

}  // namespace voxtrope
