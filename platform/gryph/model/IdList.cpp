/*
 * Keeps a list of ids in one 64-bit word where they fit, and otherwise in a block that starts with
 * their count. HoldInWord and Pack choose the form within the word, MoveToHeap gets a larger or
 * wider block, and erase and remove finish with ComeBackInPlace, which gives the block up once the
 * ids fit in the word again. Short blocks are drawn from shared pools through a small stock in
 * each thread, and go straight back to the pools when freed. A change may switch the form or
 * replace the block, so iterators and ranges taken before it must not be used after it.
 */
#include "gryph/model/IdList.h"

#include "gryph/model/BlockPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <stdexcept>

#ifdef GRYPH_ADDRESS_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace Gryph {
namespace {

/// Up to this size, blocks come from pools; longer lists are rare.
constexpr std::size_t kPooledWords = 9;

/// Never destroyed, since static objects hold lists.
BlockPool& PoolFor(std::size_t words) {
    // The pool for n words is at index n - 1, so `words` must be 1 to 9. Nine words are what
    // BlockWords gives for a narrow block with room for 16 ids, (16 + 2) / 2, and for a wide one
    // with room for 8, 8 + 1.
    static auto& pools = *new std::array<BlockPool, kPooledWords>{
        BlockPool(1 * sizeof(ObjectID)), BlockPool(2 * sizeof(ObjectID)), BlockPool(3 * sizeof(ObjectID)),
        BlockPool(4 * sizeof(ObjectID)), BlockPool(5 * sizeof(ObjectID)), BlockPool(6 * sizeof(ObjectID)),
        BlockPool(7 * sizeof(ObjectID)), BlockPool(8 * sizeof(ObjectID)), BlockPool(9 * sizeof(ObjectID))};
    return pools[words - 1];
}

/// The blocks of each size that a thread has taken from the pools and not used, the next last. A thread that ends
/// gives them back.
class ThreadBlocks {
public:
    // Takes from the thread's own stock and turns to the shared pool only when that is empty, once
    // in 16 calls for a size. The count is set after TakeSome, so it stays 0 if that call throws.
    ObjectID* Take(std::size_t words) {
        Kept& kept = sizes[words - 1];
        if (kept.count == 0) {
            PoolFor(words).TakeSome(kept.blocks);
            kept.count = kPerSize;
        }
        return static_cast<ObjectID*>(kept.blocks[--kept.count]);
    }

    ~ThreadBlocks() {
        for (std::size_t words = 1; words <= kPooledWords; ++words)
            for (Kept& kept = sizes[words - 1]; kept.count > 0;)
                PoolFor(words).GiveBack(kept.blocks[--kept.count]);
    }

private:
    static constexpr std::size_t kPerSize = 16;
    // Only the first `count` entries of `blocks` mean anything; the rest are not initialized.
    struct Kept {
        std::array<void*, kPerSize> blocks;
        std::size_t count = 0;
    };
    std::array<Kept, kPooledWords> sizes;
};
// The initial-exec model reads the variable at a fixed offset from the thread pointer, without a
// call to look it up. In return, a shared library with this code needs room in the static thread
// storage when it is loaded.
[[gnu::tls_model("initial-exec")]] thread_local ThreadBlocks threadBlocks;

} // namespace

// The block's contents are not initialized. FreeIdBlock must be given the same `words`, since the
// size alone tells whether the block belongs to a pool, and to which.
ObjectID* NewIdBlock(std::size_t words) {
    // The address sanitizer must see each block come and go.
    if (!kAddressSanitized && words <= kPooledWords)
        return threadBlocks.Take(words);
    ObjectID* const block = new ObjectID[words];
#ifdef GRYPH_ADDRESS_SANITIZED
    // A list keeps its form in the top bits of the block's address, so the leak check, which looks for plain
    // addresses, finds no pointer to a block that a live list holds and reports each as lost. It overlooks the blocks
    // instead: a list in a leaked object of the heap, such as a vector's buffer, still shows as that object.
    __lsan_ignore_object(block);
#endif
    return block;
}

void FreeIdBlock(ObjectID* block, std::size_t words) {
    if (!kAddressSanitized && words <= kPooledWords)
        return PoolFor(words).GiveBack(block);
    delete[] block;
}

static_assert(sizeof(IdList) == 8, "A record holds one for its links.");

/// The most ids that a list holds in its word, as a run; other packed lists hold up to five.
constexpr std::size_t kMostInWord = 8;
constexpr std::size_t kMostNear = 5;

// A result of 0 can stand for failure because a packed word has at least the kPacked bit set, even
// when its first id is 0.
std::uint64_t IdList::Pack(std::span<const ObjectID> ids) {
    static_assert(kMostInWord == kLongestRun);
    if (ids.size() < 3 || ids.size() > kMostInWord || !std::ranges::all_of(ids, IsNarrow))
        return 0;
    // The second id may lie anywhere within reach, so the check for consecutive ids starts at the
    // third. For 100, 200, 201, 202, 203, 204 the lead is 200 - 100 - 1 = 99 and the count 6;
    // PackedId reads index 3 back as 100 + 3 + 99 = 202.
    const auto run = [&]() -> std::uint64_t {
        for (std::size_t i = 2; i < ids.size(); ++i)
            if (ids[i] != ids[1] + (i - 1))
                return 0;
        // Both are narrow, so their difference fits.
        const std::int64_t lead = std::int64_t(ids[1]) - std::int64_t(ids[0]) - 1;
        const std::int64_t farthest = std::int64_t{1} << (kRunLeadBits - 1);
        if (lead < -farthest || lead >= farthest)
            return 0;
        // The mask cuts a negative lead to its 26 bits, 36 to 61. Without it the sign bits would
        // spill into kRun and kOnHeap above.
        return ids[0] | kPacked | kRun | std::uint64_t(ids.size()) << kRunCountShift |
               (std::uint64_t(lead) & ((std::uint64_t{1} << kRunLeadBits) - 1)) << kRunLeadShift;
    };
    const auto near = [&]() -> std::uint64_t {
        if (ids.size() > kMostNear)
            return 0;
        // Three distances of 9 bits end at bit 59 and four of 7 bits at bit 60, both below kFive
        // at bit 61. They reach from -256 to 255 and from -64 to 63: 100, 97, 355 packs as -3 and
        // 255, but with 356 as the last id it would not.
        const int bits = ids.size() == kMostNear ? kFiveDistanceBits : kDistanceBits;
        const std::int64_t farthest = std::int64_t{1} << (bits - 1);
        std::uint64_t packed =
            ids[0] | kPacked | (ids.size() == kMostNear ? kFive : std::uint64_t(ids.size() == 4) << kFourShift);
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const std::int64_t distance = std::int64_t(ids[i]) - std::int64_t(ids[0]);
            if (distance < -farthest || distance >= farthest)
                return 0;
            packed |= (std::uint64_t(distance) & ((std::uint64_t{1} << bits) - 1))
                      << (kDistanceShift + bits * int(i - 1));
        }
        return packed;
    };
    // Each list of ids has one form, so that lists in their words are equal if their words are. Three or four ids
    // are near each other if they can be, and longer lists a run.
    if (ids.size() <= 4) {
        const std::uint64_t packed = near();
        return packed ? packed : run();
    }
    // Ids such as 10 to 14 would fit both forms, and become a run here. Changing this order in one
    // place only would break operator==, which compares words.
    const std::uint64_t packed = run();
    return packed ? packed : near();
}

// Leaves the word as it was when it returns false. It overwrites the word without freeing
// anything, so a list that owns a block must call it on another list, as ComeBackInPlace does.
bool IdList::HoldInWord(std::span<const ObjectID> ids) {
    if (ids.size() <= 2 && std::ranges::all_of(ids, IsNarrow)) {
        // The largest narrow id is 0x7ffffffe, so one above it still leaves bits 31 and 63 clear,
        // and the word cannot pass for a packed or heap one. The ids 4 and 9 give a low half of 5
        // and a high half of 10; no ids give 0.
        word = 0;
        for (std::size_t i = 0; i < ids.size(); ++i)
            word |= (ids[i] + 1) << (32 * i);
        return true;
    }
    const std::uint64_t packed = Pack(ids);
    if (packed != 0)
        word = packed;
    return packed != 0;
}

template <class Edit>
void IdList::EditInWord(Edit&& edit) {
    // Room for one more than the word holds, for an id put in.
    std::array<ObjectID, kMostInWord + 1> ids;
    // The ids are copied out first because the iterators read the word that is about to be
    // replaced. `edit` returns the new count, and the list is then built afresh, so the result may
    // take another form or go to a block.
    std::size_t count = size();
    std::copy(begin(), end(), ids.begin());
    count = edit(ids.data(), count);
    *this = IdList(std::span<const ObjectID>(ids.data(), count));
}

IdList::IdList(std::span<const ObjectID> ids) {
    if (ids.size() <= kMostInWord && HoldInWord(ids))
        return;
    // A single id that is not narrow makes the whole block wide.
    const bool narrow = std::ranges::all_of(ids, IsNarrow);
    // A shell's list of faces or a large face's of holes is copied whole each time that it changes.
    MoveToHeap(ids.size(), !narrow);
    if (narrow)
        std::ranges::transform(ids, NarrowIds(), [](ObjectID id) { return std::uint32_t(id + 1); });
    else
        std::ranges::copy(ids, WideIds());
    SetCount(ids.size());
}

IdList::IdList(const IdList& other) {
    if (!other.OnHeap()) {
        word = other.word;
        return;
    }
    // A short list can be on the heap though its ids would fit in a word, for instance after
    // reserve, so the copy tries the word first. Otherwise its block has room for the ids present,
    // not for all that the other list had reserved.
    const std::size_t count = other.size();
    if (count <= kMostInWord) {
        std::array<ObjectID, kMostInWord> ids;
        std::copy(other.begin(), other.end(), ids.begin());
        if (HoldInWord(std::span<const ObjectID>(ids.data(), count)))
            return;
    }
    MoveToHeap(count, other.Wide());
    const std::size_t bytes = Wide() ? sizeof(ObjectID) : sizeof(std::uint32_t);
    // Both blocks have the same width, so the ids are copied as stored. The count takes as many
    // bytes as one id, which is why the ids start at `bytes`.
    std::memcpy(Block() + bytes, other.Block() + bytes, count * bytes);
    SetCount(count);
}

bool IdList::contains(ObjectID id) const {
    if (Packed())
        return std::find(begin(), end(), id) != end();
    // The IsNarrow test keeps out an id with all bits set, for which id + 1 is 0 and would match
    // an unused half.
    if (!OnHeap())
        return IsNarrow(id) && ((word & kLowHalf) == id + 1 || (word >> 32) == id + 1);
    if (!Wide()) {
        const std::uint32_t* ids = NarrowIds();
        // Without the IsNarrow test, the cast to 32 bits would turn an id of 2^32 + 4 into 5, the
        // stored form of id 4.
        return IsNarrow(id) && std::find(ids, ids + size(), std::uint32_t(id + 1)) != ids + size();
    }
    const ObjectID* ids = WideIds();
    return std::find(ids, ids + size(), id) != ids + size();
}

void IdList::reserve(std::size_t size) {
    // A short list may yet fit in the word.
    if (size > Capacity() && (OnHeap() || size > kMostInWord))
        MoveToHeap(size, Wide());
}

// Tries a free half of the word, then a packed form, and only then a block. A list already on the
// heap stays there, even if its ids would fit in the word.
void IdList::push_back(ObjectID id) {
    const std::size_t count = size();
    if (!OnHeap()) {
        if (count < 2 && IsNarrow(id)) {
            word |= (id + 1) << (32 * count);
            return;
        }
        if (count < kMostInWord) {
            std::array<ObjectID, kMostInWord> ids;
            std::copy(begin(), end(), ids.begin());
            ids[count] = id;
            if (const std::uint64_t packed = Pack(std::span<const ObjectID>(ids.data(), count + 1))) {
                word = packed;
                return;
            }
        }
        MoveToHeap(count + 1, !IsNarrow(id));
    } else if (!Wide() && !IsNarrow(id)) {
        // Asking for at least the present capacity keeps room that was reserved before the ids had
        // to become wide.
        MoveToHeap(std::max(count + 1, Capacity()), true);
    } else if (count == Capacity()) {
        // RoomClass rounds the request up: room is exact up to 8 ids, then 16, 32 and so on, so
        // long lists move rarely as they grow.
        MoveToHeap(count + 1, Wide());
    }
    if (Wide())
        WideIds()[count] = id;
    else
        NarrowIds()[count] = std::uint32_t(id + 1);
    SetCount(count + 1);
}

void IdList::insert(std::size_t index, ObjectID id) {
    const std::size_t count = size();
    if (index >= count)
        return push_back(id);
    if (!OnHeap()) {
        if (count < 2 && IsNarrow(id)) {
            // Here the list has one id and `index` is 0, so the old id moves to the high half and
            // the new one takes the low half.
            word = word << 32 | (id + 1);
            return;
        }
        return EditInWord([&](ObjectID* ids, std::size_t size) {
            std::copy_backward(ids + index, ids + size, ids + size + 1);
            ids[index] = id;
            return size + 1;
        });
    } else if (!Wide() && !IsNarrow(id)) {
        MoveToHeap(std::max(count + 1, Capacity()), true);
    } else if (count == Capacity()) {
        MoveToHeap(count + 1, Wide());
    }
    if (Wide()) {
        ObjectID* ids = WideIds();
        // The ranges overlap and the ids move up, so they are copied from the back; a forward copy
        // would overwrite ids not yet moved.
        std::copy_backward(ids + index, ids + count, ids + count + 1);
        ids[index] = id;
    } else {
        std::uint32_t* ids = NarrowIds();
        std::copy_backward(ids + index, ids + count, ids + count + 1);
        ids[index] = std::uint32_t(id + 1);
    }
    SetCount(count + 1);
}

void IdList::erase(std::size_t index) {
    const std::size_t count = size();
    if (index >= count)
        return;
    if (Packed()) {
        return EditInWord([&](ObjectID* ids, std::size_t size) {
            std::copy(ids + index + 1, ids + size, ids + index);
            return size - 1;
        });
    }
    if (!OnHeap()) {
        // Shifting brings the second id down to the first place and leaves 0, the mark of an
        // unused place, above it. Masking clears the second.
        word = index == 0 ? word >> 32 : word & kLowHalf;
        return;
    }
    if (Wide())
        std::copy(WideIds() + index + 1, WideIds() + count, WideIds() + index);
    else
        std::copy(NarrowIds() + index + 1, NarrowIds() + count, NarrowIds() + index);
    SetCount(count - 1);
    ComeBackInPlace();
}

std::size_t IdList::remove(ObjectID id, std::size_t first, std::size_t last) {
    const std::size_t count = size();
    last = std::min(last, count);
    if (first >= last)
        return 0;
    if (Packed()) {
        std::size_t removed = 0;
        // Closes the gap within the range, then moves the ids after it down. Removing 4 from
        // places 1 to 3 of 4, 7, 4, 9, 4 gives 4, 7, 9, 4 and a count of 1.
        EditInWord([&](ObjectID* ids, std::size_t size) {
            ObjectID* const end = std::remove(ids + first, ids + last, id);
            removed = std::size_t(ids + last - end);
            std::copy(ids + last, ids + size, end);
            return size - removed;
        });
        return removed;
    }
    if (!OnHeap()) {
        // The halves are read before the word is cleared and rebuilt, with the kept ids moved down
        // so that a lone id is in the low half.
        const std::uint64_t stored[] = {word & kLowHalf, word >> 32};
        word = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (i < first || i >= last || stored[i] != id + 1)
                word |= stored[i] << (32 * kept++);
        return count - kept;
    }
    // `value` must be in the block's stored form: the id itself for wide ids, one above it for
    // narrow ones. An id that is not narrow cannot be in a narrow block, so nothing is searched
    // for it.
    const auto removeFrom = [&](auto* ids, auto value) {
        auto* const end = std::remove(ids + first, ids + last, value);
        std::copy(ids + last, ids + count, end);
        return std::size_t(ids + last - end);
    };
    std::size_t removed = 0;
    if (Wide())
        removed = removeFrom(WideIds(), id);
    else if (IsNarrow(id))
        removed = removeFrom(NarrowIds(), std::uint32_t(id + 1));
    SetCount(count - removed);
    ComeBackInPlace();
    return removed;
}

void IdList::Replace(ObjectID id, ObjectID replacement) {
    if (!contains(id))
        return;
    // Rebuilds the list because the replacement may need another form, such as a wide block. Any
    // reserved room is lost.
    ObjectIDs ids = toVector();
    std::ranges::replace(ids, id, replacement);
    *this = IdList(ids);
}

void IdList::Sort() {
    if (Packed()) {
        Sort(0, size());
    } else if (!OnHeap()) {
        // A list of one id has 0 in its high half; without the first test that 0 would count as
        // the smaller and move below the id.
        const std::uint64_t first = word & kLowHalf, second = word >> 32;
        if (second != 0 && second < first)
            word = second | first << 32;
    } else if (Wide()) {
        std::sort(WideIds(), WideIds() + size());
    } else {
        // Each narrow id is kept one above its value, which keeps their order.
        std::sort(NarrowIds(), NarrowIds() + size());
    }
}

void IdList::Sort(std::size_t first, std::size_t last) {
    last = std::min(last, size());
    if (last <= first + 1)
        return;
    // Sorting can change the form, as distances are taken from the first id. 200, 0, 400 packs
    // with distances -200 and 200, but in order the last would be 400 from the first, so the list
    // goes to a block.
    if (Packed()) {
        // A vertex's edges mostly come in order.
        if (!std::is_sorted(begin() + std::ptrdiff_t(first), begin() + std::ptrdiff_t(last)))
            EditInWord([&](ObjectID* ids, std::size_t size) {
                std::sort(ids + first, ids + last);
                return size;
            });
    } else if (!OnHeap()) {
        // Two ids in place, each kept one above its value, which keeps their order.
        const std::uint64_t low = word & kLowHalf, high = word >> 32;
        if (high < low)
            word = high | low << 32;
    } else if (Wide()) {
        std::sort(WideIds() + first, WideIds() + last);
    } else {
        std::sort(NarrowIds() + first, NarrowIds() + last);
    }
}

bool IdList::operator==(const IdList& other) const {
    // Each set of ids in a given order has one form in the word, so the words decide. A list on
    // the heap may equal one in its word, so those are compared id by id.
    if (!OnHeap() && !other.OnHeap())
        return word == other.word;
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

bool IdRange::contains(ObjectID id) const {
    return std::find(begin(), end(), id) != end();
}

bool IdRange::operator==(const IdRange& other) const {
    return count == other.count && std::equal(begin(), end(), other.begin());
}

// The list must be on the heap. A wide block has a 64-bit count so that its ids stay aligned, yet
// size() may read 32 bits of either: the low half comes first on a little-endian machine, and
// kMostIds fits in it.
void IdList::SetCount(std::size_t count) {
    if (Wide())
        reinterpret_cast<ObjectID*>(Block())[0] = count;
    else
        reinterpret_cast<std::uint32_t*>(Block())[0] = std::uint32_t(count);
}

// Builds the new block in a separate list and swaps last, so this list is unchanged if anything
// throws.
void IdList::MoveToHeap(std::size_t capacity, bool wide) {
    const std::size_t count = size();
    capacity = std::max(capacity, count);
    if (capacity > kMostIds)
        throw std::length_error("Too many ids for one list.");
    wide = wide || Wide();
    const std::uint64_t roomClass = RoomClass(capacity);
    std::byte* block = reinterpret_cast<std::byte*>(NewIdBlock(BlockWords(Capacity(roomClass), wide)));
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(block);
    // The bits above the address hold the flags and the room. No list owns the block yet, so it is
    // freed here before the throw.
    if (address > kAddress) {
        FreeIdBlock(reinterpret_cast<ObjectID*>(block), BlockWords(Capacity(roomClass), wide));
        throw std::runtime_error("An id block lies beyond the addresses that a list can hold.");
    }
    IdList moved;
    moved.word = address | kOnHeap | (wide ? kWide : 0) | roomClass << kRoomShift;
    if (wide)
        std::copy(begin(), end(), moved.WideIds());
    else
        std::transform(begin(), end(), moved.NarrowIds(), [](ObjectID id) { return std::uint32_t(id + 1); });
    moved.SetCount(count);
    // `moved` now has the old word, and its destructor frees the old block if there was one.
    std::swap(word, moved.word);
}

void IdList::ComeBackInPlace() {
    const std::size_t count = size();
    if (!OnHeap() || count > kMostInWord)
        return;
    std::array<ObjectID, kMostInWord> ids;
    std::copy(begin(), end(), ids.begin());
    // The word is built in a second list because this one still owns its block. After the swap
    // that list frees the block; if the ids do not fit, the block stays with its room.
    IdList inWord;
    if (inWord.HoldInWord(std::span<const ObjectID>(ids.data(), count)))
        std::swap(word, inWord.word);
}

// Works out the block's size from the room and width in the word, which must therefore be
// unchanged since MoveToHeap. The word is not cleared, so the list must not be used afterwards.
void IdList::FreeBlock() {
    FreeIdBlock(reinterpret_cast<ObjectID*>(Block()), BlockWords(Capacity(), Wide()));
}

} // namespace Gryph
