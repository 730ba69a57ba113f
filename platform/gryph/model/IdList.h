#pragma once

#include "gryph/Ids.h"

#include <span>

namespace Gryph {

/// A list of ids that needs no allocation for up to two, which is what most records have. It takes 16 bytes, since a
/// large model has three in each of its many records.
class IdList {
public:
    using value_type = ObjectID;

    IdList() = default;
    IdList(std::span<const ObjectID> ids);
    IdList(const IdList& other) : IdList(std::span<const ObjectID>(other.begin(), other.size())) {}
    IdList(IdList&& other) noexcept { swap(other); }
    IdList& operator=(IdList other) noexcept {
        swap(other);
        return *this;
    }
    ~IdList() {
        if (OnHeap())
            delete[] Block();
    }

    const ObjectID* begin() const { return OnHeap() ? Block() + 1 : words; }
    const ObjectID* end() const { return begin() + size(); }
    ObjectID* begin() { return OnHeap() ? Block() + 1 : words; }
    ObjectID* end() { return begin() + size(); }
    std::size_t size() const {
        return OnHeap() ? Block()[0] & kCountMask : std::size_t(words[0] != kNone) + (words[1] != kNone);
    }
    bool empty() const { return size() == 0; }
    ObjectID operator[](std::size_t index) const { return begin()[index]; }
    ObjectID front() const { return *begin(); }
    bool contains(ObjectID id) const;
    ObjectIDs toVector() const { return {begin(), end()}; }

    void reserve(std::size_t size);
    void push_back(ObjectID id);
    void remove(ObjectID id);
    bool operator==(const IdList& other) const;

private:
    // In place, the ids come first and an unused word holds `kNone`. On the heap, the first word points to a block
    // that begins with the count and the capacity, and the second holds `kOnHeap`. Neither value is an id that the
    // model hands out; a list that is given one anyway keeps its ids on the heap.
    static constexpr ObjectID kNone = ~ObjectID{0};
    static constexpr ObjectID kOnHeap = kNone - 1;
    static constexpr int kCapacityShift = 32;
    static constexpr ObjectID kCountMask = (ObjectID{1} << kCapacityShift) - 1;

    bool OnHeap() const { return words[1] == kOnHeap; }
    ObjectID* Block() const { return reinterpret_cast<ObjectID*>(words[0]); }
    std::size_t Capacity() const { return OnHeap() ? Block()[0] >> kCapacityShift : 2; }
    void MoveToHeap(std::size_t capacity);
    void SetSize(std::size_t size);
    void swap(IdList& other) noexcept;

    ObjectID words[2] = {kNone, kNone};
};

} // namespace Gryph
