#include "gryph/model/IdList.h"

#include <algorithm>
#include <stdexcept>

namespace Gryph {

static_assert(sizeof(IdList) == 16, "A record holds three.");

IdList::IdList(std::span<const ObjectID> ids) {
    reserve(ids.size());
    for (ObjectID id : ids)
        push_back(id);
}

bool IdList::contains(ObjectID id) const {
    return std::find(begin(), end(), id) != end();
}

void IdList::reserve(std::size_t size) {
    if (size > Capacity())
        MoveToHeap(size);
}

void IdList::push_back(ObjectID id) {
    const std::size_t count = size();
    if (!OnHeap() && count < 2 && id < kOnHeap) {
        words[count] = id;
        return;
    }
    if (!OnHeap() || count == Capacity())
        MoveToHeap(std::max<std::size_t>(3, count + count / 2));
    Block()[1 + count] = id;
    SetSize(count + 1);
}

void IdList::remove(ObjectID id) {
    SetSize(std::remove(begin(), end(), id) - begin());
}

bool IdList::operator==(const IdList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

void IdList::MoveToHeap(std::size_t capacity) {
    if (capacity > kCountMask)
        throw std::length_error("Too many ids for one list.");
    const std::size_t count = size();
    auto* block = new ObjectID[1 + capacity];
    std::copy(begin(), end(), block + 1);
    block[0] = capacity << kCapacityShift | count;
    if (OnHeap())
        delete[] Block();
    words[0] = reinterpret_cast<ObjectID>(block);
    words[1] = kOnHeap;
}

void IdList::SetSize(std::size_t size) {
    if (OnHeap())
        Block()[0] = Capacity() << kCapacityShift | size;
    else
        std::fill(words + size, words + 2, kNone);
}

void IdList::swap(IdList& other) noexcept {
    std::swap(words, other.words);
}

} // namespace Gryph
