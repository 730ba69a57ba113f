#include "gryph/model/Record.h"

#include "gryph/model/PoolLock.h"
#include "gryph/model/Threads.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace Gryph {
namespace {

/// Hands out blocks of `kBytes` bytes one at a time. It is never destroyed, since static objects hold records.
template <std::size_t kBytes>
class Pool {
public:
    static Pool& Instance() {
        static Pool& pool = *new Pool;
        return pool;
    }

    /// Each thread takes blocks a few at a time, so that threads that make many records at once seldom wait for
    /// each other, and each finds its own next to each other.
    void* Take() {
        ThreadRoom& room = threadRoom;
        if (room.count == 0) {
            const std::lock_guard guard(lock);
            while (room.count < kPerThread)
                room.blocks[kPerThread - 1 - room.count++] = TakeLocked();
        }
        return room.blocks[--room.count];
    }

    void Prepare(std::size_t count) {
        std::vector<std::byte*> chunks;
        {
            const std::lock_guard guard(lock);
            for (std::size_t room = freedCount + unused + ready.size() * kPerChunk; room < count; room += kPerChunk)
                chunks.push_back(NewChunk());
        }
        if (chunks.empty())
            return;
        // The system clears a page when it is first written to, which for a large edit would otherwise take much
        // of the writing thread's time.
        OnThreads(Cores(), chunks.size(), [&](std::size_t i) {
            for (std::size_t offset = 0; offset < kHugePage; offset += kSmallPage)
                reinterpret_cast<volatile std::byte*>(chunks[i])[offset] = std::byte();
        });
        const std::lock_guard guard(lock);
        ready.insert(ready.end(), chunks.rbegin(), chunks.rend());
    }

    void GiveBack(void* room) {
        const std::lock_guard guard(lock);
        freed = new (room) FreeRoom{freed};
        ++freedCount;
    }

private:
    static constexpr std::size_t kHugePage = 2 << 20;
    static constexpr std::size_t kSmallPage = 4096;
    /// A record in a small block is read only as far as its data goes, but the last block of a chunk leaves room for
    /// a whole `Record` all the same.
    static constexpr std::size_t kPerChunk = (kHugePage - (sizeof(Record) - kBytes)) / kBytes;

    static std::byte* NewChunk() {
        void* chunk = ::operator new(kHugePage, std::align_val_t(kHugePage));
        madvise(chunk, kHugePage, MADV_HUGEPAGE);
        return static_cast<std::byte*>(chunk);
    }

    struct FreeRoom {
        FreeRoom* next;
    };

    void* TakeLocked() {
        if (freed) {
            --freedCount;
            return std::exchange(freed, freed->next);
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
        return std::exchange(fresh, fresh + kBytes);
    }

    /// The blocks that a thread has taken and not used, the next last. A thread that ends gives them back.
    static constexpr std::size_t kPerThread = 32;
    struct ThreadRoom {
        std::array<void*, kPerThread> blocks;
        std::size_t count = 0;
        ~ThreadRoom() {
            while (count > 0)
                Instance().GiveBack(blocks[--count]);
        }
    };
    [[gnu::tls_model("initial-exec")]] static inline thread_local ThreadRoom threadRoom;

    PoolLock lock;
    FreeRoom* freed = nullptr;
    std::size_t freedCount = 0;
    std::byte* fresh = nullptr;
    std::size_t unused = 0;
    /// Chunks that `Prepare` has had the system clear, the next to use last.
    std::vector<std::byte*> ready;
};

/// The sizes of block that records take: no data or a flag, boxed data, and a face or a vertex.
constexpr std::size_t kSmall = 32, kBoxed = 48, kLarge = sizeof(Record);
static_assert(kSmall == sizeof(Record) - sizeof(FaceData) &&
                  kBoxed == kSmall + sizeof(std::shared_ptr<const BoxedData>),
              "Each size is what a record of its data needs.");

void* TakeBlock(std::size_t bytes) {
    if (kAddressSanitized) {
        // The address sanitizer must see each record come and go, and any reading past its data.
        void* block = ::operator new(sizeof(Record));
        ASAN_POISON_MEMORY_REGION(static_cast<std::byte*>(block) + bytes, sizeof(Record) - bytes);
        return block;
    }
    switch (bytes) {
    case kSmall: return Pool<kSmall>::Instance().Take();
    case kBoxed: return Pool<kBoxed>::Instance().Take();
    default: return Pool<kLarge>::Instance().Take();
    }
}

void GiveBackBlock(void* block, std::size_t bytes) {
    if (kAddressSanitized) {
        ASAN_UNPOISON_MEMORY_REGION(static_cast<std::byte*>(block) + bytes, sizeof(Record) - bytes);
        return ::operator delete(block);
    }
    switch (bytes) {
    case kSmall: return Pool<kSmall>::Instance().GiveBack(block);
    case kBoxed: return Pool<kBoxed>::Instance().GiveBack(block);
    default: return Pool<kLarge>::Instance().GiveBack(block);
    }
}

/// The size of block for a record that holds `data`.
std::size_t BlockFor(const RecordData& data) {
    const std::size_t needed = data.NeededBytes();
    return needed <= kSmall ? kSmall : needed <= kBoxed ? kBoxed : kLarge;
}

} // namespace

void PlaceRecord(Record& record, std::size_t blockBytes) {
    record.data.room = std::uint8_t(blockBytes / 8);
    record.data.holders = 1;
}

RecordPtr AllocateRecord(Record&& record) {
    const std::size_t bytes = BlockFor(record.data);
    Record* shared = new (TakeBlock(bytes)) Record(std::move(record));
    PlaceRecord(*shared, bytes);
    return RecordPtr(shared);
}

RecordPtr AllocateRecord(const Record& record) {
    const std::size_t bytes = BlockFor(record.data);
    Record* shared = new (TakeBlock(bytes)) Record(record);
    PlaceRecord(*shared, bytes);
    return RecordPtr(shared);
}

void PrepareRecords(std::size_t count) {
    if (!kAddressSanitized)
        Pool<kLarge>::Instance().Prepare(count);
}

void RecordPtr::Free(Record* shared) {
    const std::size_t bytes = std::size_t(shared->data.room) * 8;
    shared->~Record();
    GiveBackBlock(shared, bytes);
}

} // namespace Gryph
