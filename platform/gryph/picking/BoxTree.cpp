#include "gryph/picking/BoxTree.h"

#include "gryph/picking/Embree.h"

#include <vector>

namespace Gryph {

/// A leaf has items; any other node has two children.
struct BoxTree::Node {
    RTCBounds boxes[2];
    const Node* children[2];
    const unsigned* items;
    std::size_t itemCount;
};

namespace {

using Node = BoxTree::Node;

constexpr std::size_t kFewItems = 24;
constexpr unsigned kLeafSize = 8;

void* CreateNode(RTCThreadLocalAllocator allocator, unsigned, void*) {
    return new (rtcThreadLocalAlloc(allocator, sizeof(Node), alignof(Node))) Node{};
}

void SetChildren(void* node, void** children, unsigned count, void*) {
    for (unsigned i = 0; i < count; ++i)
        static_cast<Node*>(node)->children[i] = static_cast<Node*>(children[i]);
}

void SetBounds(void* node, const RTCBounds** boxes, unsigned count, void*) {
    for (unsigned i = 0; i < count; ++i)
        static_cast<Node*>(node)->boxes[i] = *boxes[i];
}

void* CreateLeaf(RTCThreadLocalAllocator allocator, const RTCBuildPrimitive* primitives, std::size_t count, void*) {
    auto* items = static_cast<unsigned*>(rtcThreadLocalAlloc(allocator, count * sizeof(unsigned), alignof(unsigned)));
    for (std::size_t i = 0; i < count; ++i)
        items[i] = primitives[i].primID;
    auto* leaf = static_cast<Node*>(CreateNode(allocator, 0, nullptr));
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

void SearchNode(const Node& node, const BoxTree::BoxTest& test, const BoxTree::Visitor& visit) {
    for (std::size_t i = 0; i < node.itemCount; ++i)
        visit(node.items[i]);
    for (int i = 0; i < 2; ++i) {
        const RTCBounds& box = node.boxes[i];
        if (node.children[i] &&
            test({{box.lower_x, box.lower_y, box.lower_z}, {box.upper_x, box.upper_y, box.upper_z}}))
            SearchNode(*node.children[i], test, visit);
    }
}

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

    memory = {rtcNewBVH(EmbreeDevice()), rtcReleaseBVH};
    RTCBuildArguments arguments = rtcDefaultBuildArguments();
    arguments.bvh = memory.get();
    arguments.maxDepth = 128;
    arguments.minLeafSize = kLeafSize / 2;
    arguments.maxLeafSize = kLeafSize;
    arguments.primitives = primitives.data();
    arguments.primitiveCount = arguments.primitiveArrayCapacity = primitives.size();
    arguments.createNode = CreateNode;
    arguments.setNodeChildren = SetChildren;
    arguments.setNodeBounds = SetBounds;
    arguments.createLeaf = CreateLeaf;
    root = static_cast<const Node*>(rtcBuildBVH(&arguments));
}

void BoxTree::Search(const BoxTest& test, const Visitor& visit) const {
    if (root)
        SearchNode(*root, test, visit);
    else
        for (std::size_t item = 0; item < count; ++item)
            visit(item);
}

} // namespace Gryph
