/*
 * Allocates blocks into successive slots and frees them all together on a request for 0 bytes;
 * there is no way to release a single block.
 */
#include "buffer_pool.h"

#include "platform_memory.h"

namespace voxtrope {

void* PoolAlloc(BufferPool& pool, uint32_t bytes) {
    if (bytes == 0) {
        while (pool.count > 0) {
            // Lowered first, so that it indexes the last used slot.
            --pool.count;
            platform::FreeFixedBlock(pool.blocks[pool.count]);
            pool.blocks[pool.count] = nullptr;
        }
        return nullptr;
    }
    if (pool.count >= BufferPool::kSlots) return nullptr;
    void* block = platform::AllocateFixedBlock(bytes);
    pool.blocks[pool.count++] = block;
    return block;
}

}  // namespace voxtrope
