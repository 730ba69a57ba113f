#pragma once

#include "gryph/Ids.h"

#include <algorithm>
#include <vector>

namespace Gryph {

/// A set of ids, ascending, in sorted blocks of up to `kBlock`: a history lists its bodies and other elements by type
/// in these, which take a word for each id where a tree would take six, and ids are mostly added above all others.
class SortedIds {
public:
    static constexpr std::size_t kBlock = 512;

    void insert(ObjectID id) {
        if (blocks.empty()) {
            blocks.emplace_back().push_back(id);
            ++count;
            return;
        }
        auto block = BlockFor(id);
        if (block == blocks.end())
            --block;
        const auto at = std::ranges::lower_bound(*block, id);
        if (at != block->end() && *at == id)
            return;
        ++count;
        if (block->size() < kBlock) {
            block->insert(at, id);
        } else if (at == block->end() && block + 1 == blocks.end()) {
            // Above all others: a full block stays full, as ids mostly come.
            blocks.emplace_back().push_back(id);
        } else {
            const std::size_t position = std::size_t(at - block->begin());
            std::vector<ObjectID> upper(block->begin() + kBlock / 2, block->end());
            block->resize(kBlock / 2);
            (position <= kBlock / 2 ? *block : upper)
                .insert(position <= kBlock / 2 ? block->begin() + std::ptrdiff_t(position)
                                               : upper.begin() + std::ptrdiff_t(position - kBlock / 2),
                        id);
            blocks.insert(block + 1, std::move(upper));
        }
    }

    void erase(ObjectID id) {
        const auto block = BlockFor(id);
        if (block == blocks.end())
            return;
        const auto at = std::ranges::lower_bound(*block, id);
        if (at == block->end() || *at != id)
            return;
        block->erase(at);
        --count;
        if (block->empty())
            blocks.erase(block);
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    /// Calls `visit(id)` for each, ascending.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const std::vector<ObjectID>& block : blocks)
            for (ObjectID id : block)
                visit(id);
    }
    /// Appends the ids, ascending, to `ids`.
    void AppendTo(ObjectIDs& ids) const {
        ids.reserve(ids.size() + count);
        for (const std::vector<ObjectID>& block : blocks)
            ids.insert(ids.end(), block.begin(), block.end());
    }

private:
    /// The first block whose last id is not below `id`.
    std::vector<std::vector<ObjectID>>::iterator BlockFor(ObjectID id) {
        return std::ranges::lower_bound(blocks, id, {},
                                        [](const std::vector<ObjectID>& block) { return block.back(); });
    }

    std::vector<std::vector<ObjectID>> blocks;
    std::size_t count = 0;
};

} // namespace Gryph
