#include "gryph/model/IdList.h"

#include "gryph/model/PoolLock.h"

#include <array>
#include <mutex>
#include <span>
#include <stdexcept>

namespace Gryph {
namespace {

/// Hands out blocks of `words` words from chunks that it never gives back, and takes freed ones again.
class BlockPool {
public:
    explicit BlockPool(std::size_t words) : words(words) {}

    /// The caller keeps a few blocks for its thread, so that threads that make many lists at once seldom wait for
    /// each other.
    void TakeSome(std::span<ObjectID*> blocks) {
        const std::lock_guard lock(mutex);
        for (std::size_t i = blocks.size(); i-- > 0;)
            blocks[i] = TakeLocked();
    }

    void GiveBack(ObjectID* block) {
        const std::lock_guard lock(mutex);
        freed = new (block) FreeBlock{freed};
    }

private:
    static constexpr std::size_t kChunkWords = 8192;

    struct FreeBlock {
        FreeBlock* next;
    };

    ObjectID* TakeLocked() {
        if (freed)
            return reinterpret_cast<ObjectID*>(std::exchange(freed, freed->next));
        if (unused < words) {
            fresh = new ObjectID[kChunkWords];
            unused = kChunkWords;
        }
        unused -= words;
        return std::exchange(fresh, fresh + words);
    }

    const std::size_t words;
    std::mutex mutex;
    FreeBlock* freed = nullptr;
    ObjectID* fresh = nullptr;
    std::size_t unused = 0;
};

/// Up to this size, blocks come from pools; longer lists are rare.
constexpr std::size_t kPooledWords = 9;

/// Never destroyed, since static objects hold lists.
BlockPool& PoolFor(std::size_t words) {
    static auto& pools =
        *new std::array<BlockPool, kPooledWords>{BlockPool(1), BlockPool(2), BlockPool(3), BlockPool(4), BlockPool(5),
                                                 BlockPool(6), BlockPool(7), BlockPool(8), BlockPool(9)};
    return pools[words - 1];
}

/// The blocks of each size that a thread has taken from the pools and not used, the next last. A thread that ends
/// gives them back.
class ThreadBlocks {
public:
    ObjectID* Take(std::size_t words) {
        Kept& kept = sizes[words - 1];
        if (kept.count == 0) {
            PoolFor(words).TakeSome(kept.blocks);
            kept.count = kPerSize;
        }
        return kept.blocks[--kept.count];
    }

    ~ThreadBlocks() {
        for (std::size_t words = 1; words <= kPooledWords; ++words)
            for (Kept& kept = sizes[words - 1]; kept.count > 0;)
                PoolFor(words).GiveBack(kept.blocks[--kept.count]);
    }

private:
    static constexpr std::size_t kPerSize = 16;
    struct Kept {
        std::array<ObjectID*, kPerSize> blocks;
        std::size_t count = 0;
    };
    std::array<Kept, kPooledWords> sizes;
};
[[gnu::tls_model("initial-exec")]] thread_local ThreadBlocks threadBlocks;

} // namespace

ObjectID* NewIdBlock(std::size_t words) {
    // The address sanitizer must see each block come and go.
    if (!kAddressSanitized && words <= kPooledWords)
        return threadBlocks.Take(words);
    return new ObjectID[words];
}

void FreeIdBlock(ObjectID* block, std::size_t words) {
    if (!kAddressSanitized && words <= kPooledWords)
        return PoolFor(words).GiveBack(block);
    delete[] block;
}

static_assert(sizeof(IdList) == 16 && sizeof(AttributeIdList) == 8, "A record holds three.");

template <std::size_t kInPlace>
IdListOf<kInPlace>::IdListOf(std::span<const ObjectID> ids) : IdListOf() {
    reserve(ids.size());
    if (!OnHeap()) {
        for (ObjectID id : ids)
            push_back(id);
        return;
    }
    // A shell's list of faces or a large face's of holes is copied whole each time that it changes.
    std::ranges::copy(ids, HeapIds());
    SetSize(ids.size());
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::reserve(std::size_t size) {
    if (size > Capacity())
        MoveToHeap(size);
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::push_back(ObjectID id) {
    const std::size_t count = size();
    if (!OnHeap() && count < kInPlace && FitsInPlace(id)) {
        words[count] = id;
        return;
    }
    if (!OnHeap() || count == Capacity())
        MoveToHeap(std::max(count + 1, count + count / 2));
    HeapIds()[count] = id;
    SetSize(count + 1);
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::remove(ObjectID id) {
    SetSize(std::remove(begin(), end(), id) - begin());
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::MoveToHeap(std::size_t capacity) {
    if (capacity > kCountMask)
        throw std::length_error("Too many ids for one list.");
    const std::size_t count = size();
    ObjectID* block = NewIdBlock(BlockWords(capacity));
    std::copy(begin(), end(), block + (kInPlace == 0));
    if (OnHeap())
        FreeIdBlock(Block(), BlockWords(Capacity()));
    words[0] = reinterpret_cast<ObjectID>(block);
    SetHeader(capacity, count);
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::SetSize(std::size_t size) {
    if (OnHeap())
        SetHeader(Capacity(), size);
    else
        std::fill(words + size, words + kInPlace, kNone);
}

template class IdListOf<0>;
template class IdListOf<2>;

} // namespace Gryph
