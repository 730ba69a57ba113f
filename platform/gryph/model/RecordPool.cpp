#include "gryph/model/Record.h"

#include <sys/mman.h>

#include <mutex>

namespace Gryph {
namespace {

static_assert(sizeof(SharedRecord) == 96, "A large model is mostly records.");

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

} // namespace

RecordPtr AllocateRecord(Record&& record) {
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer must see each record come and go.
    return RecordPtr(new SharedRecord{std::move(record)});
#else
    return RecordPtr(new (Pool<SharedRecord>::Instance().Take()) SharedRecord{std::move(record)});
#endif
}

RecordPtr AllocateRecord(const Record& record) {
#ifdef __SANITIZE_ADDRESS__
    return RecordPtr(new SharedRecord{record});
#else
    return RecordPtr(new (Pool<SharedRecord>::Instance().Take()) SharedRecord{record});
#endif
}

void RecordPtr::Free(SharedRecord* shared) {
#ifdef __SANITIZE_ADDRESS__
    delete shared;
#else
    shared->~SharedRecord();
    Pool<SharedRecord>::Instance().GiveBack(shared);
#endif
}

} // namespace Gryph
