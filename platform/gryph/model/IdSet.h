#pragma once

#include "gryph/Ids.h"

#include <bit>
#include <vector>

namespace Gryph {

/// A set of ids in one table with open addressing, filled once and then asked: a large face keeps thousands of holes,
/// and this costs no allocation for each.
class IdSet {
public:
    explicit IdSet(std::size_t expected = 0) : slots(std::bit_ceil(2 * expected + 2), kEmpty) {}

    void insert(ObjectID id) {
        if (2 * (count + 1) > slots.size())
            Grow();
        for (std::size_t slot = Home(id);; slot = (slot + 1) & (slots.size() - 1)) {
            if (slots[slot] == id)
                return;
            if (slots[slot] == kEmpty) {
                slots[slot] = id;
                ++count;
                return;
            }
        }
    }

    bool contains(ObjectID id) const {
        for (std::size_t slot = Home(id);; slot = (slot + 1) & (slots.size() - 1)) {
            if (slots[slot] == id)
                return id != kEmpty;
            if (slots[slot] == kEmpty)
                return false;
        }
    }

    std::size_t size() const { return count; }

private:
    static constexpr ObjectID kEmpty = INVALID_ID;

    std::size_t Home(ObjectID id) const {
        // Fibonacci hashing spreads the runs of neighbouring ids that records are made with.
        return std::size_t((id * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots.size())));
    }

    void Grow() {
        std::vector<ObjectID> old(slots.size() * 2, kEmpty);
        old.swap(slots);
        count = 0;
        for (ObjectID id : old)
            if (id != kEmpty)
                insert(id);
    }

    std::vector<ObjectID> slots;
    std::size_t count = 0;
};

} // namespace Gryph
