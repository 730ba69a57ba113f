#include "gryph/picking/BoxTree.h"

#include "gryph/picking/Embree.h"

#include <memory>

namespace Gryph {
namespace {

constexpr std::size_t kFewItems = 24;
constexpr unsigned kLeafSize = 8;

/// What the builder makes, on its threads, in its own memory: a leaf has items, any other node two children.
struct BuiltNode {
    RTCBounds boxes[2];
    const BuiltNode* children[2];
    const unsigned* items;
    std::size_t itemCount;
};

void* CreateNode(RTCThreadLocalAllocator allocator, unsigned, void*) {
    return new (rtcThreadLocalAlloc(allocator, sizeof(BuiltNode), alignof(BuiltNode))) BuiltNode{};
}

void SetChildren(void* node, void** children, unsigned count, void*) {
    for (unsigned i = 0; i < count; ++i)
        static_cast<BuiltNode*>(node)->children[i] = static_cast<BuiltNode*>(children[i]);
}

void SetBounds(void* node, const RTCBounds** boxes, unsigned count, void*) {
    for (unsigned i = 0; i < count; ++i)
        static_cast<BuiltNode*>(node)->boxes[i] = *boxes[i];
}

void* CreateLeaf(RTCThreadLocalAllocator allocator, const RTCBuildPrimitive* primitives, std::size_t count, void*) {
    auto* items = static_cast<unsigned*>(rtcThreadLocalAlloc(allocator, count * sizeof(unsigned), alignof(unsigned)));
    for (std::size_t i = 0; i < count; ++i)
        items[i] = primitives[i].primID;
    auto* leaf = static_cast<BuiltNode*>(CreateNode(allocator, 0, nullptr));
    leaf->items = items;
    leaf->itemCount = count;
    return leaf;
}

/// In single precision, rounded outwards.
RTCBuildPrimitive ToPrimitive(const Interval3d& box, unsigned item) {
    static constexpr double kLimit = 1e17;
    const auto down = [](double value) {
        return std::nextafter(float(std::max(-kLimit, std::min(value, kLimit))), -HUGE_VALF);
    };
    return {down(box.min.x),   down(box.min.y),   down(box.min.z),   0,
            -down(-box.max.x), -down(-box.max.y), -down(-box.max.z), item};
}

/// Copies what the builder made into the tree's arrays.
class Flattener {
public:
    Flattener(std::vector<BoxTree::Node>& nodes, std::vector<BoxTree::Leaf>& leaves, std::vector<std::uint32_t>& items)
        : nodes(nodes), leaves(leaves), items(items) {}

    /// Sizes the arrays exactly, so that none keeps the slack of growing.
    void Count(const BuiltNode& node) {
        if (node.itemCount) {
            ++leafCount;
            itemCount += node.itemCount;
            return;
        }
        ++nodeCount;
        for (const BuiltNode* child : node.children)
            if (child)
                Count(*child);
    }
    void Reserve() {
        nodes.reserve(nodeCount);
        leaves.reserve(leafCount);
        items.reserve(itemCount);
    }

    /// The child that stands for the node.
    std::uint32_t Copy(const BuiltNode& node) {
        if (node.itemCount) {
            leaves.push_back({static_cast<std::uint32_t>(items.size()), static_cast<std::uint32_t>(node.itemCount)});
            items.insert(items.end(), node.items, node.items + node.itemCount);
            return BoxTree::kLeaf | static_cast<std::uint32_t>(leaves.size() - 1);
        }
        const auto at = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
        for (int i = 0; i < 2; ++i) {
            const RTCBounds& box = node.boxes[i];
            // The node is written through its index: copying a child may move the array.
            BoxTree::Node& copy = nodes[at];
            copy.lower[i][0] = box.lower_x, copy.lower[i][1] = box.lower_y, copy.lower[i][2] = box.lower_z;
            copy.upper[i][0] = box.upper_x, copy.upper[i][1] = box.upper_y, copy.upper[i][2] = box.upper_z;
            const std::uint32_t child = node.children[i] ? Copy(*node.children[i]) : BoxTree::kNone;
            nodes[at].children[i] = child;
        }
        return at;
    }

private:
    std::vector<BoxTree::Node>& nodes;
    std::vector<BoxTree::Leaf>& leaves;
    std::vector<std::uint32_t>& items;
    std::size_t nodeCount = 0, leafCount = 0, itemCount = 0;
};

} // namespace

BoxTree::BoxTree(std::size_t count, const std::function<Interval3d(std::size_t)>& boxOf) : count(count) {
    if (count <= kFewItems)
        return;
    std::vector<RTCBuildPrimitive> primitives;
    primitives.reserve(count);
    for (unsigned item = 0; item < count; ++item)
        if (const Interval3d box = boxOf(item); !box.isNull())
            primitives.push_back(ToPrimitive(box, item));
    if (primitives.empty())
        return;

    const std::unique_ptr<RTCBVHTy, void (*)(RTCBVH)> built(rtcNewBVH(EmbreeDevice()), rtcReleaseBVH);
    RTCBuildArguments arguments = rtcDefaultBuildArguments();
    arguments.bvh = built.get();
    arguments.maxDepth = 128;
    arguments.minLeafSize = kLeafSize / 2;
    arguments.maxLeafSize = kLeafSize;
    arguments.primitives = primitives.data();
    arguments.primitiveCount = arguments.primitiveArrayCapacity = primitives.size();
    arguments.createNode = CreateNode;
    arguments.setNodeChildren = SetChildren;
    arguments.setNodeBounds = SetBounds;
    arguments.createLeaf = CreateLeaf;
    const auto* top = static_cast<const BuiltNode*>(rtcBuildBVH(&arguments));
    primitives = {};
    Flattener flattener(nodes, leaves, items);
    flattener.Count(*top);
    flattener.Reserve();
    root = flattener.Copy(*top);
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
