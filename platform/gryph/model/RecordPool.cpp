#include "gryph/model/RecordPool.h"

#include "gryph/model/PoolLock.h"
#include "gryph/model/Record.h"
#include "gryph/model/Threads.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Gryph {

std::uintptr_t RecordChunks::bases[RecordChunks::kCount];

namespace {

constexpr std::size_t kHugePage = RecordChunks::kBytes;
constexpr std::size_t kSmallPage = 4096;

/// The chunks are numbered from 1, so that no block's handle is 0. The pools never give a chunk back.
std::atomic<std::uint32_t> chunksMade{0};

/// A new chunk, ready for its blocks: its number.
std::uint32_t NewChunk() {
    const std::uint32_t number = chunksMade.fetch_add(1, std::memory_order_relaxed) + 1;
    if (number >= RecordChunks::kCount)
        throw std::bad_alloc();
    void* chunk = ::operator new(kHugePage, std::align_val_t(kHugePage));
    madvise(chunk, kHugePage, MADV_HUGEPAGE);
    // Readers find the base through a handle, which reaches them after this.
    RecordChunks::bases[number] = reinterpret_cast<std::uintptr_t>(chunk);
    if (kAddressSanitized)
        ASAN_POISON_MEMORY_REGION(chunk, kHugePage);
    return number;
}

std::byte* Block(std::uint32_t handle) {
    return reinterpret_cast<std::byte*>(RecordChunks::At(handle));
}

/// Hands out blocks of `kBytes` bytes one at a time, by handle. It is never destroyed, since static objects hold
/// records.
template <std::size_t kBytes>
class Pool {
public:
    static Pool& Instance() {
        static Pool& pool = *new Pool;
        return pool;
    }

    /// Each thread takes blocks a few at a time, so that threads that make many records at once seldom wait for
    /// each other, and each finds its own next to each other.
    std::uint32_t Take() {
        ThreadRoom& room = threadRoom;
        std::size_t count = room.count.load(std::memory_order_relaxed);
        if (count == 0) {
            const std::lock_guard guard(lock);
            if (!room.listed) {
                rooms.push_back(&room);
                room.listed = true;
            }
            while (count < kPerThread) {
                room.blocks[kPerThread - 1 - count] = TakeLocked();
                room.count.store(++count, std::memory_order_relaxed);
                ++taken;
            }
        }
        room.count.store(--count, std::memory_order_relaxed);
        return room.blocks[count];
    }

    /// The blocks that records hold: taken and not given back, nor waiting in a thread's room.
    std::size_t Used() {
        const std::lock_guard guard(lock);
        std::size_t waiting = 0;
        for (const ThreadRoom* room : rooms)
            waiting += room->count.load(std::memory_order_relaxed);
        return taken - givenBack - waiting;
    }

    void Prepare(std::size_t count) {
        std::vector<std::uint32_t> chunks;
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
                reinterpret_cast<volatile std::byte*>(RecordChunks::bases[chunks[i]])[offset] = std::byte();
        });
        const std::lock_guard guard(lock);
        ready.insert(ready.end(), chunks.rbegin(), chunks.rend());
    }

    void GiveBack(std::uint32_t handle) {
        const std::lock_guard guard(lock);
        ++givenBack;
        if (kAddressSanitized) {
            ASAN_POISON_MEMORY_REGION(Block(handle), kStride);
            quarantine.push_back(handle);
            return;
        }
        new (Block(handle)) FreeRoom{freed};
        freed = handle;
        ++freedCount;
    }

private:
    /// Under the address sanitizer every block has room for a whole `Record`, and what its record does not need
    /// stays poisoned, so that a read or write beyond it is caught.
    static constexpr std::size_t kStride = kAddressSanitized ? sizeof(Record) : kBytes;
    /// A record in a small block is read only as far as its data goes, but the last block of a chunk leaves room for
    /// a whole `Record` all the same.
    static constexpr std::size_t kPerChunk = (kHugePage - (sizeof(Record) - kStride)) / kStride;
    /// Under the address sanitizer a freed block is taken again only after this many more, so that a use after it
    /// was freed is caught.
    static constexpr std::size_t kQuarantined = 1 << 16;

    struct FreeRoom {
        std::uint32_t next;
    };

    std::uint32_t TakeLocked() {
        if (!kAddressSanitized && freed) {
            --freedCount;
            const std::uint32_t handle = freed;
            freed = reinterpret_cast<FreeRoom*>(Block(handle))->next;
            return handle;
        }
        if (kAddressSanitized && quarantine.size() > kQuarantined) {
            const std::uint32_t handle = quarantine.front();
            quarantine.pop_front();
            return handle;
        }
        if (unused == 0) {
            if (ready.empty()) {
                fresh = NewChunk() << RecordChunks::kPlaceBits;
            } else {
                fresh = ready.back() << RecordChunks::kPlaceBits;
                ready.pop_back();
            }
            unused = kPerChunk;
        }
        --unused;
        return std::exchange(fresh, fresh + kStride / 8);
    }

    /// The blocks that a thread has taken and not used, the next last. A thread that ends gives them back. Only
    /// its thread changes the count, but `Used` reads it from any.
    static constexpr std::size_t kPerThread = 32;
    struct ThreadRoom {
        std::array<std::uint32_t, kPerThread> blocks;
        std::atomic<std::size_t> count = 0;
        bool listed = false;
        ~ThreadRoom() {
            Pool& pool = Instance();
            for (std::size_t left = count.load(std::memory_order_relaxed); left > 0;) {
                count.store(--left, std::memory_order_relaxed);
                pool.GiveBack(blocks[left]);
            }
            if (listed) {
                const std::lock_guard guard(pool.lock);
                std::erase(pool.rooms, this);
            }
        }
    };
    [[gnu::tls_model("initial-exec")]] static inline thread_local ThreadRoom threadRoom;

    PoolLock lock;
    /// Blocks handed to threads' rooms and given back, in all; and the rooms of the threads that have taken any.
    std::size_t taken = 0, givenBack = 0;
    std::vector<ThreadRoom*> rooms;
    std::uint32_t freed = 0;
    std::size_t freedCount = 0;
    std::uint32_t fresh = 0;
    std::size_t unused = 0;
    /// Chunks that `Prepare` has had the system clear, the next to use last.
    std::vector<std::uint32_t> ready;
    std::deque<std::uint32_t> quarantine;
};

/// The sizes of block that records take: no data or a flag, boxed data, a vertex, and a face.
constexpr std::size_t kSmall = 24, kBoxed = 40, kVertex = 48, kLarge = sizeof(Record);
static_assert(kSmall == sizeof(Record) - sizeof(FaceData) &&
                  kBoxed == kSmall + sizeof(std::shared_ptr<const BoxedData>) && kVertex == kSmall + sizeof(Point3d),
              "Each size is what a record of its data needs.");

std::uint32_t TakeBlock(std::size_t bytes) {
    std::uint32_t handle = 0;
    switch (bytes) {
    case kSmall: handle = Pool<kSmall>::Instance().Take(); break;
    case kBoxed: handle = Pool<kBoxed>::Instance().Take(); break;
    case kVertex: handle = Pool<kVertex>::Instance().Take(); break;
    default: handle = Pool<kLarge>::Instance().Take(); break;
    }
    if (kAddressSanitized)
        ASAN_UNPOISON_MEMORY_REGION(Block(handle), bytes);
    return handle;
}

void GiveBackBlock(std::uint32_t handle, std::size_t bytes) {
    switch (bytes) {
    case kSmall: return Pool<kSmall>::Instance().GiveBack(handle);
    case kBoxed: return Pool<kBoxed>::Instance().GiveBack(handle);
    case kVertex: return Pool<kVertex>::Instance().GiveBack(handle);
    default: return Pool<kLarge>::Instance().GiveBack(handle);
    }
}

/// The size of block for a record that holds `data`.
std::size_t BlockFor(const RecordData& data) {
    const std::size_t needed = data.NeededBytes();
    return needed <= kSmall ? kSmall : needed <= kBoxed ? kBoxed : needed <= kVertex ? kVertex : kLarge;
}

} // namespace

void PlaceRecord(Record& record, std::size_t blockBytes) {
    record.data.room = std::uint8_t(blockBytes / 8);
    record.data.holders = 1;
}

RecordPtr AllocateRecord(Record&& record) {
    const std::size_t bytes = BlockFor(record.data);
    const std::uint32_t handle = TakeBlock(bytes);
    PlaceRecord(*new (Block(handle)) Record(std::move(record)), bytes);
    return RecordPtr(handle);
}

RecordPtr AllocateRecord(const Record& record) {
    const std::size_t bytes = BlockFor(record.data);
    const std::uint32_t handle = TakeBlock(bytes);
    PlaceRecord(*new (Block(handle)) Record(record), bytes);
    return RecordPtr(handle);
}

std::size_t LiveRecords() {
    return Pool<kSmall>::Instance().Used() + Pool<kBoxed>::Instance().Used() + Pool<kVertex>::Instance().Used() +
           Pool<kLarge>::Instance().Used();
}

void PrepareRecords(std::size_t plain, std::size_t faces, std::size_t vertices) {
    if (kAddressSanitized)
        return;
    Pool<kSmall>::Instance().Prepare(plain);
    Pool<kLarge>::Instance().Prepare(faces);
    Pool<kVertex>::Instance().Prepare(vertices);
}

void RecordPtr::Free(std::uint32_t handle) {
    Record* shared = RecordChunks::At(handle);
    const std::size_t bytes = std::size_t(shared->data.room) * 8;
    shared->~Record();
    GiveBackBlock(handle, bytes);
}

} // namespace Gryph
