#pragma once

#include "gryph/model/PoolLock.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <span>
#include <utility>

namespace Gryph {

/// Hands out blocks of one size from chunks of 64 KB that it never gives back, and takes freed ones again: the id
/// lists' blocks and the record table's pages, which come and go by the million and would each carry a header of
/// the heap's.
class BlockPool {
public:
    explicit BlockPool(std::size_t bytes) : bytes(bytes) {}

    void* Take() {
        const std::lock_guard guard(lock);
        return TakeLocked();
    }

    /// Fills `blocks` under one lock, for a caller that keeps a few for its thread.
    void TakeSome(std::span<void*> blocks) {
        const std::lock_guard guard(lock);
        for (std::size_t i = blocks.size(); i-- > 0;)
            blocks[i] = TakeLocked();
    }

    void GiveBack(void* block) {
        const std::lock_guard guard(lock);
        freed = new (block) Freed{freed};
    }

private:
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
    struct Freed {
        Freed* next;
    };

    void* TakeLocked() {
        if (freed)
            return std::exchange(freed, freed->next);
        if (unused < bytes) {
            fresh = static_cast<std::byte*>(::operator new(kChunkBytes));
            unused = kChunkBytes;
        }
        unused -= bytes;
        return std::exchange(fresh, fresh + bytes);
    }

    const std::size_t bytes;
    PoolLock lock;
    Freed* freed = nullptr;
    std::byte* fresh = nullptr;
    std::size_t unused = 0;
};

} // namespace Gryph
