#include "gryph/model/IdList.h"

#include <algorithm>

namespace Gryph {

IdList::IdList(std::span<const ObjectID> ids) {
    reserve(ids.size());
    std::copy(ids.begin(), ids.end(), begin());
    count = ids.size();
}

bool IdList::contains(ObjectID id) const {
    return std::find(begin(), end(), id) != end();
}

void IdList::reserve(std::size_t size) {
    if (size <= capacity)
        return;
    auto* larger = new ObjectID[size];
    std::copy(begin(), end(), larger);
    if (capacity > kInline)
        delete[] storage.heap;
    storage.heap = larger;
    capacity = size;
}

void IdList::push_back(ObjectID id) {
    if (count == capacity)
        reserve(capacity + capacity / 2);
    begin()[count++] = id;
}

void IdList::remove(ObjectID id) {
    count = std::remove(begin(), end(), id) - begin();
}

bool IdList::operator==(const IdList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

void IdList::swap(IdList& other) noexcept {
    std::swap(storage, other.storage);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}

} // namespace Gryph
