#include "gryph/model/Record.h"

#include "gryph/model/PoolLock.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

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
        const std::lock_guard guard(lock);
        if (freed) {
            --freedCount;
            return reinterpret_cast<T*>(std::exchange(freed, freed->next));
        }
        if (unused == 0) {
            if (ready.empty()) {
                fresh = NewChunk();
            } else {
                fresh = ready.back();
                ready.pop_back();
            }
            unused = kPerChunk;
        }
        --unused;
        return fresh++;
    }

    void Prepare(std::size_t count) {
        std::vector<T*> chunks;
        {
            const std::lock_guard guard(lock);
            for (std::size_t room = freedCount + unused + ready.size() * kPerChunk; room < count; room += kPerChunk)
                chunks.push_back(NewChunk());
        }
        if (chunks.empty())
            return;
        // The system clears a page when it is first written to, which for a large edit would otherwise take much
        // of the writing thread's time.
        std::atomic<std::size_t> next = 0;
        const auto touch = [&] {
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < chunks.size();)
                for (std::size_t offset = 0; offset < kHugePage; offset += kSmallPage)
                    reinterpret_cast<volatile char*>(chunks[i])[offset] = 0;
        };
        {
            const std::size_t threads = std::min<std::size_t>(chunks.size(), std::thread::hardware_concurrency());
            std::vector<std::jthread> workers;
            for (std::size_t i = 1; i < threads; ++i)
                workers.emplace_back(touch);
            touch();
        }
        const std::lock_guard guard(lock);
        ready.insert(ready.end(), chunks.rbegin(), chunks.rend());
    }

    void GiveBack(T* room) {
        const std::lock_guard guard(lock);
        freed = new (room) FreeRoom{freed};
        ++freedCount;
    }

private:
    static constexpr std::size_t kHugePage = 2 << 20;
    static constexpr std::size_t kSmallPage = 4096;
    static constexpr std::size_t kPerChunk = kHugePage / sizeof(T);

    static T* NewChunk() {
        void* chunk = ::operator new(kHugePage, std::align_val_t(kHugePage));
        madvise(chunk, kHugePage, MADV_HUGEPAGE);
        return static_cast<T*>(chunk);
    }

    struct FreeRoom {
        FreeRoom* next;
    };

    PoolLock lock;
    FreeRoom* freed = nullptr;
    std::size_t freedCount = 0;
    T* fresh = nullptr;
    std::size_t unused = 0;
    /// Chunks that `Prepare` has had the system clear, the next to use last.
    std::vector<T*> ready;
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

void PrepareRecords(std::size_t count) {
#ifndef __SANITIZE_ADDRESS__
    Pool<SharedRecord>::Instance().Prepare(count);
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
