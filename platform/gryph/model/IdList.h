#pragma once

#include "gryph/Ids.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ranges>
#include <span>

namespace Gryph {

class IdRange;

/// Room for `words` words of a list. The heap would round a short block up and add a header to it, which for the
/// lists of a vertex or a loop is as much again, so short blocks come from pools of their own size.
ObjectID* NewIdBlock(std::size_t words);
void FreeIdBlock(ObjectID* block, std::size_t words);

/// A list of ids in one word. A large model has lists in each of its many records, and most of them hold no more than
/// two ids, each below 2^31: such a list holds them in place as 32-bit numbers. So does a list of three to five such
/// ids that lie near each other, as a loop's face and its coedges and an edge's coedges and vertices mostly do, packed
/// as the first and the others' distances from it, and one of three to eight whose second and later ones each follow
/// the one before, as a new shell's lump and faces do, as the first, the distance to the second and the count. A
/// longer one points to a block that holds 32-bit ids if all of them are that small (narrow) and 64-bit ones otherwise
/// (wide).
///
/// The ids are read by value: there is no array of `ObjectID` to point into, and changes go through the list's own
/// calls.
class IdList {
public:
    using value_type = ObjectID;

    /// Reads narrow ids, kept one above their value so that 0 marks an unused place, wide ones, or packed ones, which
    /// it finds by its place in the list's word.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = ObjectID;
        using difference_type = std::ptrdiff_t;
        using reference = ObjectID;
        using pointer = void;

        const_iterator() = default;
        ObjectID operator*() const {
            if (stride == sizeof(ObjectID)) {
                ObjectID id;
                std::memcpy(&id, at, sizeof id);
                return id;
            }
            if (stride == kPackedStride)
                return PackedAt(at);
            std::uint32_t stored;
            std::memcpy(&stored, at, sizeof stored);
            return ObjectID(stored) - 1;
        }
        ObjectID operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator& operator++() {
            at += stride;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            at += stride;
            return before;
        }
        const_iterator& operator--() {
            at -= stride;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            at -= stride;
            return before;
        }
        const_iterator& operator+=(difference_type offset) {
            at += offset * stride;
            return *this;
        }
        const_iterator& operator-=(difference_type offset) {
            at -= offset * stride;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return (a.at - b.at) / a.stride;
        }
        bool operator==(const const_iterator& other) const { return at == other.at; }
        auto operator<=>(const const_iterator& other) const { return at <=> other.at; }

    private:
        friend class IdList;
        friend class IdRange;
        const_iterator(const std::byte* at, std::uint8_t stride) : at(at), stride(stride) {}

        const std::byte* at = nullptr;
        std::uint8_t stride = 4;
    };
    using iterator = const_iterator;

    IdList() = default;
    IdList(std::span<const ObjectID> ids);
    IdList(std::initializer_list<ObjectID> ids) : IdList(std::span<const ObjectID>(ids.begin(), ids.size())) {}
    IdList(const IdList& other);
    IdList(IdList&& other) noexcept : word(std::exchange(other.word, 0)) {}
    IdList& operator=(IdList other) noexcept {
        std::swap(word, other.word);
        return *this;
    }
    ~IdList() {
        if (OnHeap())
            FreeBlock();
    }

    const_iterator begin() const {
        if (!OnHeap())
            return {reinterpret_cast<const std::byte*>(&word), std::uint8_t(word & kPacked ? kPackedStride : 4)};
        return {Block() + (Wide() ? sizeof(ObjectID) : sizeof(std::uint32_t)), std::uint8_t(Wide() ? 8 : 4)};
    }
    const_iterator end() const { return begin() + std::ptrdiff_t(size()); }
    std::size_t size() const {
        if (!OnHeap())
            return InWordCount();
        std::uint32_t count;
        std::memcpy(&count, Block(), sizeof count);
        return count;
    }
    bool empty() const { return word == 0 || size() == 0; }
    /// Whether it holds its ids in its own word, in place or packed, with no block.
    bool InWord() const { return !OnHeap(); }
    ObjectID operator[](std::size_t index) const { return begin()[std::ptrdiff_t(index)]; }
    ObjectID front() const { return *begin(); }
    bool contains(ObjectID id) const;
    ObjectIDs toVector() const { return {begin(), end()}; }
    /// Calls `visit` with each id in order, for loops that read every list of many records.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        if (Packed()) {
            for (std::size_t i = 0, count = InWordCount(); i < count; ++i)
                visit(PackedId(word, i));
        } else if (!OnHeap()) {
            if (const std::uint64_t first = word & kLowHalf; first != 0) {
                visit(first - 1);
                if (const std::uint64_t second = word >> 32; second != 0)
                    visit(second - 1);
            }
        } else if (Wide()) {
            for (const ObjectID *id = WideIds(), *last = id + size(); id != last; ++id)
                visit(*id);
        } else {
            for (const std::uint32_t *id = NarrowIds(), *last = id + size(); id != last; ++id)
                visit(ObjectID(*id) - 1);
        }
    }

    /// The ids from `first`, `count` of them.
    IdRange Range(std::size_t first, std::size_t count) const;
    /// All the ids, read with one look at the form.
    IdRange All() const;

    void reserve(std::size_t size);
    void push_back(ObjectID id);
    /// Puts `id` before the one at `index`, or at the end for `size()`.
    void insert(std::size_t index, ObjectID id);
    void erase(std::size_t index);
    /// Removes every `id`.
    void remove(ObjectID id) { remove(id, 0, size()); }
    /// Removes every `id` at or after `first` and before `last`, and says how many there were.
    std::size_t remove(ObjectID id, std::size_t first, std::size_t last);
    /// Puts `replacement` wherever `id` was.
    void Replace(ObjectID id, ObjectID replacement);
    void Sort();
    /// Sorts the ids at or after `first` and before `last`.
    void Sort(std::size_t first, std::size_t last);
    bool operator==(const IdList& other) const;

private:
    friend class IdRange;

    // In place (the top bit and bit 31 clear), the word's low half holds the first id plus one and its high half the
    // second, 0 for none; on a little-endian machine they lie as a block's narrow ids do. Packed (the top bit clear
    // and bit 31 set), bits 0 to 30 hold the first id, and:
    // - near: bit 32 is set for four ids, and from bit 33 each of the others is its distance from the first in 9
    //   bits, two's complement; with bit 61 set there are five, and the distances take 7 bits each;
    // - a run (bit 62 set): bits 32 to 35 hold the count, three to eight, and from bit 36 how much further than the
    //   next id the second lies, in 26 bits, two's complement; each id after the second is one above the one before.
    // On the heap, the top bit is set, the next says whether the block is wide, the six after it give its room
    // (`Capacity`), and the rest is its address. A block holds its count, in 32 bits for a narrow block and 64 for a
    // wide one, then the ids.
    static_assert(std::endian::native == std::endian::little);
    static constexpr std::uint64_t kLowHalf = 0xffffffff;
    static constexpr std::uint64_t kPacked = std::uint64_t{1} << 31;
    static constexpr int kFourShift = 32;
    static constexpr int kDistanceShift = 33;
    static constexpr int kDistanceBits = 9;
    static constexpr std::uint64_t kFive = std::uint64_t{1} << 61;
    static constexpr int kFiveDistanceBits = 7;
    static constexpr std::uint64_t kRun = std::uint64_t{1} << 62;
    static constexpr int kRunCountShift = 32;
    static constexpr int kRunLeadShift = 36;
    static constexpr int kRunLeadBits = 26;
    /// The longest run: a packed list's iterator finds its place by the byte of the word that it points to.
    static constexpr std::size_t kLongestRun = 8;
    /// A packed list's iterator steps a byte at a time through its word, so that its place there is its index.
    static constexpr std::uint8_t kPackedStride = 1;
    static constexpr std::uint64_t kOnHeap = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kWide = std::uint64_t{1} << 62;
    static constexpr int kRoomShift = 56;
    static constexpr std::uint64_t kAddress = (std::uint64_t{1} << kRoomShift) - 1;
    /// The ids that a narrow list holds are those below this.
    static constexpr ObjectID kNarrowLimit = 0x7fffffff;
    static constexpr std::size_t kMostIds = std::size_t{1} << 31;

    static bool IsNarrow(ObjectID id) { return id < kNarrowLimit; }
    bool OnHeap() const { return (word & kOnHeap) != 0; }
    bool Packed() const { return (word & (kOnHeap | kPacked)) == kPacked; }
    /// The size of a list in place or packed.
    std::size_t InWordCount() const {
        if (word & kPacked) {
            if (word & kRun)
                return std::size_t(word >> kRunCountShift & 15);
            return word & kFive ? 5 : 3 + (word >> kFourShift & 1);
        }
        return std::size_t((word & kLowHalf) != 0) + std::size_t((word >> 32) != 0);
    }
    /// The signed number in `bits` bits of `word` from `shift`.
    static std::int64_t SignedBits(std::uint64_t word, int shift, int bits) {
        const std::uint64_t farthest = std::uint64_t{1} << (bits - 1);
        return std::int64_t(((word >> shift & ((farthest << 1) - 1)) ^ farthest) - farthest);
    }
    static ObjectID PackedId(std::uint64_t word, std::size_t index) {
        const ObjectID first = word & (kPacked - 1);
        if (index == 0)
            return first;
        if (word & kRun)
            return ObjectID(std::int64_t(first + index) + SignedBits(word, kRunLeadShift, kRunLeadBits));
        const int bits = word & kFive ? kFiveDistanceBits : kDistanceBits;
        return ObjectID(std::int64_t(first) + SignedBits(word, kDistanceShift + bits * int(index - 1), bits));
    }
    /// The id that a packed list's iterator reads at `at`, whose word is aligned as every list is.
    static ObjectID PackedAt(const std::byte* at) {
        const std::size_t index = reinterpret_cast<std::uintptr_t>(at) % alignof(std::uint64_t);
        std::uint64_t packed;
        std::memcpy(&packed, at - index, sizeof packed);
        return PackedId(packed, index);
    }
    /// The word of a packed list of `ids`, or 0 if they are not three or four narrow ones near each other, nor a run of
    /// up to `kLongestRun` narrow ones.
    static std::uint64_t Pack(std::span<const ObjectID> ids);
    /// Holds `ids` in the word, in place or packed, if they fit; the list must not be on the heap.
    bool HoldInWord(std::span<const ObjectID> ids);
    /// Makes a list in its word over again with `edit`, which changes a copy of its ids and their count.
    template <class Edit>
    void EditInWord(Edit&& edit);
    bool Wide() const { return (word & kWide) != 0; }
    std::byte* Block() const { return reinterpret_cast<std::byte*>(word & kAddress); }
    /// The room in the block of each class: exact up to eight ids, then doubling.
    static std::size_t Capacity(std::uint64_t roomClass) {
        return roomClass <= 8 ? roomClass : std::size_t{8} << (roomClass - 8);
    }
    static std::uint64_t RoomClass(std::size_t capacity) {
        return capacity <= 8 ? capacity : 8 + std::bit_width((capacity - 1) / 8);
    }
    std::size_t Capacity() const { return OnHeap() ? Capacity((word >> kRoomShift) & 63) : 2; }
    static std::size_t BlockWords(std::size_t capacity, bool wide) { return wide ? capacity + 1 : (capacity + 2) / 2; }
    void SetCount(std::size_t count);
    /// Moves the ids to a block of room for at least `capacity`, wide if `wide` or already wide.
    void MoveToHeap(std::size_t capacity, bool wide);
    /// Holds the ids in the word if they fit there.
    void ComeBackInPlace();
    void FreeBlock();
    std::uint32_t* NarrowIds() const { return reinterpret_cast<std::uint32_t*>(Block() + sizeof(std::uint32_t)); }
    ObjectID* WideIds() const { return reinterpret_cast<ObjectID*>(Block() + sizeof(ObjectID)); }

    std::uint64_t word = 0;
};

static_assert(alignof(IdList) == sizeof(std::uint64_t), "A packed list's iterator finds its word by its alignment.");

/// Reads a run of an `IdList`'s ids, as a record's children or attributes are: the list holds both. It does not own
/// the ids, which it reads where the list keeps them, so any change to the list leaves it behind.
class IdRange : public std::ranges::view_interface<IdRange> {
public:
    using value_type = ObjectID;
    using const_iterator = IdList::const_iterator;
    using iterator = const_iterator;

    IdRange() = default;
    IdRange(const IdList& list) : IdRange(list.All()) {}
    IdRange(const_iterator first, std::size_t count) : first(first), count(count) {}

    const_iterator begin() const { return first; }
    const_iterator end() const { return first + std::ptrdiff_t(count); }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    ObjectID operator[](std::size_t index) const { return first[std::ptrdiff_t(index)]; }
    bool contains(ObjectID id) const;
    ObjectIDs toVector() const { return {begin(), end()}; }
    /// Calls `visit` with each id in order, for loops that read the lists of many records.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        if (first.stride == sizeof(ObjectID)) {
            for (const std::byte *at = first.at, *last = at + count * sizeof(ObjectID); at != last;
                 at += sizeof(ObjectID)) {
                ObjectID id;
                std::memcpy(&id, at, sizeof id);
                visit(id);
            }
        } else if (first.stride == IdList::kPackedStride) {
            for (const std::byte *at = first.at, *last = at + count; at != last; ++at)
                visit(IdList::PackedAt(at));
        } else {
            for (const std::byte *at = first.at, *last = at + count * sizeof(std::uint32_t); at != last;
                 at += sizeof(std::uint32_t)) {
                std::uint32_t stored;
                std::memcpy(&stored, at, sizeof stored);
                visit(ObjectID(stored) - 1);
            }
        }
    }
    /// The same ids in the same order.
    bool operator==(const IdRange& other) const;

private:
    const_iterator first;
    std::size_t count = 0;
};

inline IdRange IdList::Range(std::size_t first, std::size_t count) const {
    return {begin() + std::ptrdiff_t(first), count};
}

inline IdRange IdList::All() const {
    if (!OnHeap())
        return {{reinterpret_cast<const std::byte*>(&word), std::uint8_t(word & kPacked ? kPackedStride : 4)},
                InWordCount()};
    if (Wide()) {
        ObjectID count;
        std::memcpy(&count, Block(), sizeof count);
        return {{Block() + sizeof(ObjectID), sizeof(ObjectID)}, count};
    }
    std::uint32_t count;
    std::memcpy(&count, Block(), sizeof count);
    return {{Block() + sizeof(std::uint32_t), sizeof(std::uint32_t)}, count};
}

} // namespace Gryph

template <>
inline constexpr bool std::ranges::enable_borrowed_range<Gryph::IdRange> = true;
