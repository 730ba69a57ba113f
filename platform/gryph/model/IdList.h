#pragma once

#include "gryph/Ids.h"

#include <algorithm>
#include <span>

namespace Gryph {

/// Room for `words` words of a list. The heap would round a short block up and add a header to it, which for the
/// lists of a vertex or a loop is half as much again, so short blocks come from pools of their own size.
ObjectID* NewIdBlock(std::size_t words);
void FreeIdBlock(ObjectID* block, std::size_t words);

/// A list of ids that needs no allocation for up to `kInPlace` of them. A large model has three lists in each of its
/// many records, so they are small: `IdList` takes 16 bytes and holds two in place, which is what most owners and
/// children lists have; `AttributeIdList` takes 8 and holds none, since most records have no attributes.
template <std::size_t kInPlace>
class IdListOf {
    static_assert(kInPlace == 0 || kInPlace == 2);

public:
    using value_type = ObjectID;

    IdListOf() { std::ranges::fill(words, kInPlace == 0 ? 0 : kNone); }
    IdListOf(std::span<const ObjectID> ids);
    IdListOf(const IdListOf& other) : IdListOf(std::span<const ObjectID>(other)) {}
    IdListOf(IdListOf&& other) noexcept : IdListOf() { swap(other); }
    IdListOf& operator=(IdListOf other) noexcept {
        swap(other);
        return *this;
    }
    ~IdListOf() {
        if (OnHeap())
            FreeIdBlock(Block(), BlockWords(Capacity()));
    }

    const ObjectID* begin() const { return OnHeap() ? HeapIds() : words; }
    const ObjectID* end() const { return begin() + size(); }
    ObjectID* begin() { return OnHeap() ? HeapIds() : words; }
    ObjectID* end() { return begin() + size(); }
    std::size_t size() const {
        if (OnHeap())
            return Header() & kCountMask;
        if constexpr (kInPlace == 0)
            return 0;
        else
            return std::size_t(words[0] != kNone) + (words[1] != kNone);
    }
    bool empty() const { return size() == 0; }
    ObjectID operator[](std::size_t index) const { return begin()[index]; }
    ObjectID front() const { return *begin(); }
    bool contains(ObjectID id) const { return std::find(begin(), end(), id) != end(); }
    ObjectIDs toVector() const { return {begin(), end()}; }
    operator std::span<const ObjectID>() const { return {begin(), size()}; }

    void reserve(std::size_t size);
    void push_back(ObjectID id);
    void remove(ObjectID id);
    bool operator==(const IdListOf& other) const { return std::ranges::equal(*this, other); }

private:
    // In place, the ids come first and an unused word holds `kNone`. On the heap, the first word points to a block of
    // the ids. The list's count and capacity go in the second word, tagged with `kOnHeap` in its top byte, or, for a
    // list with a word alone, in the block's first word. No id that the model hands out has a top byte as high as
    // that; a list that is given one anyway keeps its ids on the heap. A list that holds none in place has a null
    // first word until it has ids.
    static constexpr ObjectID kNone = ~ObjectID{0};
    static constexpr ObjectID kOnHeap = ObjectID{0xfe} << 56;
    static constexpr int kCapacityShift = kInPlace == 0 ? 32 : 28;
    static constexpr ObjectID kCountMask = (ObjectID{1} << kCapacityShift) - 1;

    bool OnHeap() const {
        if constexpr (kInPlace == 0)
            return words[0] != 0;
        else
            return words[1] >= kOnHeap && words[1] != kNone;
    }
    /// Whether the id may be held in place.
    static bool FitsInPlace(ObjectID id) { return id < kOnHeap; }
    ObjectID* Block() const { return reinterpret_cast<ObjectID*>(words[0]); }
    ObjectID* HeapIds() const { return Block() + (kInPlace == 0); }
    ObjectID Header() const {
        if constexpr (kInPlace == 0)
            return Block()[0];
        else
            return words[1] & ~kOnHeap;
    }
    void SetHeader(std::size_t capacity, std::size_t size) {
        const ObjectID header = ObjectID(capacity) << kCapacityShift | size;
        if constexpr (kInPlace == 0)
            Block()[0] = header;
        else
            words[1] = kOnHeap | header;
    }
    static std::size_t BlockWords(std::size_t capacity) { return capacity + (kInPlace == 0); }
    std::size_t Capacity() const { return OnHeap() ? Header() >> kCapacityShift : kInPlace; }
    void MoveToHeap(std::size_t capacity);
    void SetSize(std::size_t size);
    void swap(IdListOf& other) noexcept { std::swap(words, other.words); }

    ObjectID words[std::max<std::size_t>(kInPlace, 1)];
};

using IdList = IdListOf<2>;
using AttributeIdList = IdListOf<0>;

extern template class IdListOf<0>;
extern template class IdListOf<2>;

} // namespace Gryph
