#pragma once

#include <atomic>
#include <thread>

// Under the address sanitizer the pools hand each block to the heap, which it watches.
#if defined(__SANITIZE_ADDRESS__)
#define GRYPH_ADDRESS_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRYPH_ADDRESS_SANITIZED
#endif
#endif

namespace Gryph {
#ifdef GRYPH_ADDRESS_SANITIZED
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
} // namespace Gryph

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
