#pragma once

#include "gryph/Ids.h"

#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace Gryph {

/// A map from ids to small values, such as ids or pointers, in one table with open addressing that is filled to at
/// most `kFullPercent`: 20 to 40 bytes an id with a pointer at four fifths, where a map of nodes takes some 45, a node
/// and its bucket. Fibonacci hashing spreads the runs of neighbouring ids that records are made with. `INVALID_ID` is
/// never in it. An empty table holds no memory.
template <class Value, unsigned kFullPercent = 80>
class IdTable {
public:
    /// The value of the id, or null if the table lacks it.
    const Value* find(ObjectID id) const {
        if (count == 0 || id == kEmpty)
            return nullptr;
        for (std::size_t slot = Home(id);; slot = Next(slot)) {
            if (table[slot].first == id)
                return &table[slot].second;
            if (table[slot].first == kEmpty)
                return nullptr;
        }
    }
    Value* find(ObjectID id) { return const_cast<Value*>(std::as_const(*this).find(id)); }
    bool contains(ObjectID id) const { return find(id) != nullptr; }
    std::size_t size() const { return count; }

    void set(ObjectID id, Value value) {
        if (id == kEmpty)
            return;
        if (100 * (count + 1) > kFullPercent * table.size())
            Grow();
        std::size_t slot = Home(id);
        while (table[slot].first != id && table[slot].first != kEmpty)
            slot = Next(slot);
        count += table[slot].first == kEmpty;
        table[slot] = {id, value};
    }

    /// Removes the id, and answers the value that it had; none if the table lacked it.
    std::optional<Value> take(ObjectID id) {
        if (count == 0 || id == kEmpty)
            return std::nullopt;
        std::size_t slot = Home(id);
        while (table[slot].first != id) {
            if (table[slot].first == kEmpty)
                return std::nullopt;
            slot = Next(slot);
        }
        const Value taken = table[slot].second;
        // Moves back each later entry of the run that could no longer be reached past the gap.
        for (std::size_t next = Next(slot); table[next].first != kEmpty; next = Next(next)) {
            const std::size_t home = Home(table[next].first);
            if (((next - home) & Mask()) >= ((next - slot) & Mask())) {
                table[slot] = table[next];
                slot = next;
            }
        }
        table[slot] = {kEmpty, Value{}};
        --count;
        return taken;
    }
    /// Whether the table had the id.
    bool erase(ObjectID id) { return take(id).has_value(); }

    void clear() {
        table = {};
        count = 0;
    }

    /// Calls `visit` with each id and its value, in no particular order.
    template <class Visit>
    void ForEach(const Visit& visit) const {
        for (const auto& [id, value] : table)
            if (id != kEmpty)
                visit(id, value);
    }

private:
    static constexpr ObjectID kEmpty = INVALID_ID;
    static constexpr std::size_t kFirstSize = 16;

    std::size_t Mask() const { return table.size() - 1; }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & Mask(); }
    std::size_t Home(ObjectID id) const {
        return std::size_t((id * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(table.size())));
    }

    void Grow() {
        std::vector<std::pair<ObjectID, Value>> old(table.empty() ? kFirstSize : 2 * table.size(), {kEmpty, Value{}});
        old.swap(table);
        count = 0;
        for (const auto& [id, value] : old)
            if (id != kEmpty)
                set(id, value);
    }

    std::vector<std::pair<ObjectID, Value>> table;
    std::size_t count = 0;
};

/// A map from ids to ids for an index that is asked about every record an edit stores, most of which it does not hold:
/// kept at most half full, so that it finds out so after a place or two in memory rather than walking a bucket's chain.
using IdMap = IdTable<ObjectID, 50>;

} // namespace Gryph
