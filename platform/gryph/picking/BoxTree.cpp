#include "gryph/picking/BoxTree.h"

#include "gryph/Result.h"
#include "gryph/model/Threads.h"

#include <algorithm>
#include <cmath>

namespace Gryph {
namespace {

constexpr std::size_t kFewItems = 24;
constexpr std::size_t kLeafSize = 8;
/// A range of more items than this has its halves built on two threads: a thread costs about as much to start as
/// splitting a few thousand items does.
constexpr std::size_t kItemsPerThread = 16'384;

/// In single precision, rounded outwards.
struct FloatBox {
    float lower[3];
    float upper[3];

    static FloatBox Around(const Interval3d& box) {
        static constexpr double kLimit = 1e17;
        const auto down = [](double value) {
            return std::nextafter(float(std::max(-kLimit, std::min(value, kLimit))), -HUGE_VALF);
        };
        return {{down(box.min.x), down(box.min.y), down(box.min.z)},
                {-down(-box.max.x), -down(-box.max.y), -down(-box.max.z)}};
    }
    void Extend(const FloatBox& other) {
        for (int axis = 0; axis < 3; ++axis) {
            lower[axis] = std::min(lower[axis], other.lower[axis]);
            upper[axis] = std::max(upper[axis], other.upper[axis]);
        }
    }
    /// Twice the centre, on one axis.
    float Middle(int axis) const { return lower[axis] + upper[axis]; }
};

constexpr FloatBox kEmpty = {{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}};

/// A range is split at its median until it fits in a leaf, so the shape of the tree follows from the count alone:
/// each part is built straight into its place in the arrays, the nodes in preorder and the leaves in order.
std::size_t LeavesFor(std::size_t count) {
    return count <= kLeafSize ? 1 : LeavesFor(count / 2) + LeavesFor(count - count / 2);
}

class Builder {
public:
    Builder(std::vector<FloatBox> boxes, std::vector<BoxTree::Node>& nodes, std::vector<BoxTree::Leaf>& leaves,
            std::vector<std::uint32_t>& items)
        : boxes(std::move(boxes)), nodes(nodes), leaves(leaves), items(items) {}

    /// The child that stands for the items from `first` to `last`, whose node, if it needs one, goes to `node` and
    /// whose first leaf to `leaf`; its box is written to `box`.
    std::uint32_t Build(std::size_t first, std::size_t last, std::uint32_t node, std::uint32_t leaf, FloatBox& box) {
        const std::size_t count = last - first;
        if (count <= kLeafSize) {
            box = kEmpty;
            for (std::size_t i = first; i < last; ++i)
                box.Extend(boxes[items[i]]);
            leaves[leaf] = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count)};
            return BoxTree::kLeaf | leaf;
        }
        // Split across the longest side of the box around the centres.
        FloatBox middles = kEmpty;
        for (std::size_t i = first; i < last; ++i) {
            const FloatBox& item = boxes[items[i]];
            for (int axis = 0; axis < 3; ++axis) {
                middles.lower[axis] = std::min(middles.lower[axis], item.Middle(axis));
                middles.upper[axis] = std::max(middles.upper[axis], item.Middle(axis));
            }
        }
        int axis = 0;
        for (int other = 1; other < 3; ++other)
            if (middles.upper[other] - middles.lower[other] > middles.upper[axis] - middles.lower[axis])
                axis = other;
        const std::size_t middle = first + count / 2;
        std::nth_element(items.begin() + std::ptrdiff_t(first), items.begin() + std::ptrdiff_t(middle),
                         items.begin() + std::ptrdiff_t(last), [&](std::uint32_t a, std::uint32_t b) {
                             return boxes[a].Middle(axis) < boxes[b].Middle(axis);
                         });

        const std::size_t leftLeaves = LeavesFor(middle - first);
        const auto right = static_cast<std::uint32_t>(node + leftLeaves); // after this node and the left's nodes
        FloatBox halves[2];
        std::uint32_t children[2];
        const auto half = [&](std::size_t side) {
            children[side] = side == 0 ? Build(first, middle, node + 1, leaf, halves[0])
                                       : Build(middle, last, right, leaf + std::uint32_t(leftLeaves), halves[1]);
        };
        OnThreads(count > kItemsPerThread ? 2 : 1, 2, half);
        BoxTree::Node& made = nodes[node];
        for (std::size_t side = 0; side < 2; ++side) {
            std::ranges::copy(halves[side].lower, made.lower[side]);
            std::ranges::copy(halves[side].upper, made.upper[side]);
            made.children[side] = children[side];
        }
        box = halves[0];
        box.Extend(halves[1]);
        return node;
    }

private:
    /// By item.
    const std::vector<FloatBox> boxes;
    std::vector<BoxTree::Node>& nodes;
    std::vector<BoxTree::Leaf>& leaves;
    std::vector<std::uint32_t>& items;
};

} // namespace

BoxTree::BoxTree(std::size_t count, const std::function<Interval3d(std::size_t)>& boxOf) : count(count) {
    if (count <= kFewItems)
        return;
    Require(count < kLeaf, "Too many items for a tree of boxes.");
    std::vector<FloatBox> boxes(count);
    items.reserve(count);
    for (std::size_t item = 0; item < count; ++item)
        if (const Interval3d box = boxOf(item); !box.isNull()) {
            boxes[item] = FloatBox::Around(box);
            items.push_back(static_cast<std::uint32_t>(item));
        }
    if (items.empty())
        return;
    if (items.size() < count)
        items.shrink_to_fit();
    const std::size_t leafCount = LeavesFor(items.size());
    leaves.resize(leafCount);
    nodes.resize(leafCount - 1);
    FloatBox all;
    root = Builder(std::move(boxes), nodes, leaves, items).Build(0, items.size(), 0, 0, all);
}

void BoxTree::SearchFrom(std::uint32_t child, const BoxTest& test, const Visitor& visit) const {
    if (child & kLeaf) {
        const Leaf& leaf = leaves[child & ~kLeaf];
        for (std::uint32_t i = leaf.first; i < leaf.first + leaf.count; ++i)
            visit(items[i]);
        return;
    }
    const Node& node = nodes[child];
    for (int i = 0; i < 2; ++i)
        if (node.children[i] != kNone && test({{node.lower[i][0], node.lower[i][1], node.lower[i][2]},
                                               {node.upper[i][0], node.upper[i][1], node.upper[i][2]}}))
            SearchFrom(node.children[i], test, visit);
}

void BoxTree::Search(const BoxTest& test, const Visitor& visit) const {
    if (root != kNone)
        SearchFrom(root, test, visit);
    else
        for (std::size_t item = 0; item < count; ++item)
            visit(item);
}

} // namespace Gryph
