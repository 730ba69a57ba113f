#pragma once

#include <atomic>
#include <thread>

namespace Gryph {

/// Guards the pools of records and id lists. Edits take blocks from them one at a time, millions in a large edit, and
/// other threads seldom do, so the lock is one atomic flag rather than a mutex, which costs several times as much.
class PoolLock {
public:
    void lock() {
        while (taken.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { taken.clear(std::memory_order_release); }

private:
    std::atomic_flag taken;
};

} // namespace Gryph
