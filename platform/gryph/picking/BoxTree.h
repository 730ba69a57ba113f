#pragma once

#include "gryph/math/Interval3d.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Gryph {

/// A hierarchy of boxes over numbered items, searched in double precision, since picking needs a widening ray. Each
/// range of items is split at the median of their centres along its longest side, until it fits in a leaf; the halves
/// of a large range are built on two threads, straight into the arrays that are kept, so that building needs little
/// more than those and a single-precision box for each item.
class BoxTree {
public:
    using BoxTest = std::function<bool(const Interval3d&)>;
    using Visitor = std::function<void(std::size_t item)>;

    BoxTree() = default;
    /// Items with a null box are left out.
    BoxTree(std::size_t count, const std::function<Interval3d(std::size_t item)>& boxOf);

    /// Visits at least the items whose boxes pass the test, each once.
    void Search(const BoxTest& test, const Visitor& visit) const;

    /// Two children, each with its box in single precision, rounded outwards.
    struct Node {
        float lower[2][3];
        float upper[2][3];
        /// An index into `nodes`, or with `kLeaf`, into `leaves`; `kNone` for no child.
        std::uint32_t children[2];
    };
    /// A run of `items`.
    struct Leaf {
        std::uint32_t first;
        std::uint32_t count;
    };
    static constexpr std::uint32_t kLeaf = 1u << 31;
    static constexpr std::uint32_t kNone = UINT32_MAX;

private:
    void SearchFrom(std::uint32_t child, const BoxTest& test, const Visitor& visit) const;

    std::size_t count = 0;
    /// `kNone` for so few items that all are visited.
    std::uint32_t root = kNone;
    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<std::uint32_t> items;
};

} // namespace Gryph
