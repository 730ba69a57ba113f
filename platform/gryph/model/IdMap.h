#pragma once

#include "gryph/Ids.h"

#include <bit>
#include <utility>
#include <vector>

namespace Gryph {

/// A map from ids to ids in one table with open addressing. An index that is asked about every record an edit
/// stores, most of which it does not hold, finds out so at one place in memory rather than walking a bucket's chain.
/// `INVALID_ID` is never in it.
class IdMap {
public:
    /// The value of the id, or null if the map lacks it.
    const ObjectID* find(ObjectID id) const {
        for (std::size_t slot = Home(id);; slot = Next(slot)) {
            if (table[slot].first == id)
                return id == kEmpty ? nullptr : &table[slot].second;
            if (table[slot].first == kEmpty)
                return nullptr;
        }
    }

    bool contains(ObjectID id) const { return find(id) != nullptr; }

    void set(ObjectID id, ObjectID value) {
        if (id == kEmpty)
            return;
        if (2 * (count + 1) > table.size())
            Grow();
        std::size_t slot = Home(id);
        while (table[slot].first != id && table[slot].first != kEmpty)
            slot = Next(slot);
        count += table[slot].first == kEmpty;
        table[slot] = {id, value};
    }

    /// Whether the map had the id.
    bool erase(ObjectID id) {
        if (id == kEmpty)
            return false;
        std::size_t slot = Home(id);
        while (table[slot].first != id) {
            if (table[slot].first == kEmpty)
                return false;
            slot = Next(slot);
        }
        // Moves back each later entry of the run that may no longer be reached past the gap.
        for (std::size_t next = Next(slot); table[next].first != kEmpty; next = Next(next)) {
            const std::size_t home = Home(table[next].first);
            if (((next - home) & Mask()) >= ((next - slot) & Mask())) {
                table[slot] = table[next];
                slot = next;
            }
        }
        table[slot] = {kEmpty, kEmpty};
        --count;
        return true;
    }

    std::size_t size() const { return count; }

    void clear() {
        table.assign(kFirstSize, {kEmpty, kEmpty});
        count = 0;
    }

private:
    static constexpr ObjectID kEmpty = INVALID_ID;
    static constexpr std::size_t kFirstSize = 16;

    std::size_t Mask() const { return table.size() - 1; }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & Mask(); }

    std::size_t Home(ObjectID id) const {
        // Fibonacci hashing spreads the runs of neighbouring ids that records are made with.
        return std::size_t((id * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(table.size())));
    }

    void Grow() {
        std::vector<std::pair<ObjectID, ObjectID>> old(table.size() * 2, {kEmpty, kEmpty});
        old.swap(table);
        count = 0;
        for (const auto& [id, value] : old)
            if (id != kEmpty)
                set(id, value);
    }

    std::vector<std::pair<ObjectID, ObjectID>> table =
        std::vector<std::pair<ObjectID, ObjectID>>(kFirstSize, {kEmpty, kEmpty});
    std::size_t count = 0;
};

} // namespace Gryph
