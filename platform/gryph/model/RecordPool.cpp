#include "gryph/model/RecordPool.h"

#include <sys/mman.h>

#include <mutex>

namespace Gryph {
namespace {

/// Hands out room for one `T` at a time. It is never destroyed, since static objects hold records.
template <class T>
class Pool {
public:
    static Pool& Instance() {
        static Pool& pool = *new Pool;
        return pool;
    }

    T* Take() {
        const std::lock_guard lock(mutex);
        if (freed)
            return reinterpret_cast<T*>(std::exchange(freed, freed->next));
        if (unused == 0) {
            void* chunk = ::operator new(kHugePage, std::align_val_t(kHugePage));
            madvise(chunk, kHugePage, MADV_HUGEPAGE);
            fresh = static_cast<T*>(chunk);
            unused = kHugePage / sizeof(T);
        }
        --unused;
        return fresh++;
    }

    void GiveBack(T* room) {
        const std::lock_guard lock(mutex);
        freed = new (room) FreeRoom{freed};
    }

private:
    static constexpr std::size_t kHugePage = 2 << 20;

    struct FreeRoom {
        FreeRoom* next;
    };

    std::mutex mutex;
    FreeRoom* freed = nullptr;
    T* fresh = nullptr;
    std::size_t unused = 0;
};

/// For `std::allocate_shared`, which asks for one object.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class Other>
    PoolAllocator(const PoolAllocator<Other>&) {}

    T* allocate(std::size_t) { return Pool<T>::Instance().Take(); }
    void deallocate(T* room, std::size_t) { Pool<T>::Instance().GiveBack(room); }
    bool operator==(const PoolAllocator&) const = default;
};

// The address sanitizer must see each record come and go.
#ifdef __SANITIZE_ADDRESS__
using RecordAllocator = std::allocator<Record>;
#else
using RecordAllocator = PoolAllocator<Record>;
#endif

} // namespace

std::shared_ptr<Record> AllocateRecord(Record&& record) {
    return std::allocate_shared<Record>(RecordAllocator(), std::move(record));
}

} // namespace Gryph
