#include "gryph/model/IdList.h"

#include <stdexcept>

namespace Gryph {

static_assert(sizeof(IdList) == 16 && sizeof(AttributeIdList) == 8, "A record holds three.");

template <std::size_t kInPlace>
IdListOf<kInPlace>::IdListOf(std::span<const ObjectID> ids) : IdListOf() {
    reserve(ids.size());
    for (ObjectID id : ids)
        push_back(id);
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::reserve(std::size_t size) {
    if (size > Capacity())
        MoveToHeap(size);
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::push_back(ObjectID id) {
    const std::size_t count = size();
    if (!OnHeap() && count < kInPlace && id < kOnHeap) {
        words[count] = id;
        return;
    }
    if (!OnHeap() || count == Capacity())
        MoveToHeap(std::max(count + 1, count + count / 2));
    Block()[1 + count] = id;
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
    auto* block = new ObjectID[1 + capacity];
    std::copy(begin(), end(), block + 1);
    block[0] = capacity << kCapacityShift | count;
    if (OnHeap())
        delete[] Block();
    words[0] = reinterpret_cast<ObjectID>(block);
    if constexpr (kInPlace > 0)
        words[1] = kOnHeap;
}

template <std::size_t kInPlace>
void IdListOf<kInPlace>::SetSize(std::size_t size) {
    if (OnHeap())
        Block()[0] = Capacity() << kCapacityShift | size;
    else
        std::fill(words + size, words + kInPlace, kNone);
}

template class IdListOf<0>;
template class IdListOf<2>;

} // namespace Gryph
