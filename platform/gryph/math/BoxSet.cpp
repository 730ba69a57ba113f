/*
 * Keeps a binary tree in which a leaf has the box of one id and an inner node the union of its two
 * children, so that a search can skip a whole side. Nodes lie in one vector and refer to each
 * other by index, with -1 for none, and `free` lists the slots to use again. `Set` and `Remove`
 * find the leaf through `leaves` and relink it with `Insert` and `Detach`; `Refit` then climbs to
 * the root to bring boxes and heights up to date.
 */
#include "gryph/math/BoxSet.h"

#include <algorithm>

namespace Gryph {
namespace {

Interval3d Union(const Interval3d& one, const Interval3d& other) {
    Interval3d box = one;
    box.extend(other);
    return box;
}

/// Half the surface: what a box costs a search that passes through it.
double Cost(const Interval3d& box) {
    const Vector3d size = box.size();
    // A box of 2 by 3 by 4 costs 6 + 12 + 8 = 26. A flat box still costs something, where its
    // volume would be 0.
    return size.x * size.y + size.y * size.z + size.z * size.x;
}

} // namespace

void BoxSet::Set(ObjectID id, const Interval3d& box) {
    const auto [entry, isNew] = leaves.try_emplace(id, -1);
    if (isNew) {
        entry->second = NewNode();
        nodes[entry->second].id = id;
    } else if (nodes[entry->second].box == box) {
        return;
    } else {
        // Unlinks the leaf but leaves its slot taken, so the index in `leaves` stays good for the
        // `Insert` below.
        Detach(entry->second);
    }
    nodes[entry->second].box = box;
    Insert(entry->second);
}

void BoxSet::Remove(ObjectID id) {
    const auto found = leaves.find(id);
    if (found == leaves.end())
        return;
    // Must come before the slot is freed, as it reads the links of the leaf.
    Detach(found->second);
    FreeNode(found->second);
    leaves.erase(found);
}

Interval3d BoxSet::Bounds() const {
    return root < 0 ? Interval3d() : nodes[root].box;
}

std::vector<ObjectID> BoxSet::Meeting(const Interval3d& box, double tolerance) const {
    std::vector<ObjectID> found;
    // A box that holds another meets whatever that one meets, which is what `Search` asks of a
    // test.
    Search([&](const Interval3d& node) { return node.intersects(box, tolerance); },
           [&](ObjectID id) { found.push_back(id); });
    return found;
}

int BoxSet::Depth() const {
    int deepest = 0;
    for (const auto& [id, leaf] : leaves) {
        int depth = 0;
        for (int node = leaf; nodes[node].parent >= 0; node = nodes[node].parent)
            ++depth;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

int BoxSet::NewNode() {
    if (free.empty()) {
        nodes.emplace_back();
        return int(nodes.size()) - 1;
    }
    const int node = free.back();
    free.pop_back();
    // A used slot still has its old links and id.
    nodes[node] = Node();
    return node;
}

void BoxSet::FreeNode(int node) {
    free.push_back(node);
}

void BoxSet::Insert(int leaf) {
    nodes[leaf].parent = nodes[leaf].left = nodes[leaf].right = -1;
    nodes[leaf].height = 0;
    if (root < 0) {
        root = leaf;
        return;
    }
    // Go down the side whose box grows least, and stop where a new pair here costs less than going on.
    const Interval3d box = nodes[leaf].box;
    int sibling = root;
    while (!nodes[sibling].IsLeaf()) {
        const Node& node = nodes[sibling];
        const double combined = Cost(Union(node.box, box));
        // This node grows to `combined` whichever side is taken, so both are charged for it. Take
        // unit cubes at x = 0 and 10 under this node and a new one at 12: the node's cost goes
        // from 23 to 27, so `here` is 54 and `inherited` 8. The left side costs 27 + 8 = 35 and
        // the right 7 + 8 = 15, so the way goes right.
        const double here = 2 * combined, inherited = 2 * (combined - Cost(node.box));
        // At a leaf a new pair must be made, which costs its whole box; an inner node only costs
        // its growth.
        const auto below = [&](int child) {
            const Interval3d& childBox = nodes[child].box;
            const double grown = Cost(Union(childBox, box));
            return (nodes[child].IsLeaf() ? grown : grown - Cost(childBox)) + inherited;
        };
        const double left = below(node.left), right = below(node.right);
        if (here < left && here < right)
            break;
        sibling = left < right ? node.left : node.right;
    }
    const int oldParent = nodes[sibling].parent;
    // May move the vector, so no reference into `nodes` can be held across this call; `box` is a
    // copy.
    const int pair = NewNode();
    nodes[pair].parent = oldParent;
    nodes[pair].left = sibling;
    nodes[pair].right = leaf;
    nodes[pair].box = Union(nodes[sibling].box, box);
    nodes[pair].height = nodes[sibling].height + 1;
    if (oldParent < 0)
        root = pair;
    else if (nodes[oldParent].left == sibling)
        nodes[oldParent].left = pair;
    else
        nodes[oldParent].right = pair;
    nodes[sibling].parent = nodes[leaf].parent = pair;
    Refit(oldParent);
}

void BoxSet::Detach(int leaf) {
    if (leaf == root) {
        root = -1;
        return;
    }
    // Without the leaf its parent would have a single child, so the sibling moves up into the
    // parent's place and the parent is freed.
    const int parent = nodes[leaf].parent, grandparent = nodes[parent].parent;
    const int sibling = nodes[parent].left == leaf ? nodes[parent].right : nodes[parent].left;
    nodes[sibling].parent = grandparent;
    if (grandparent < 0) {
        root = sibling;
    } else {
        (nodes[grandparent].left == parent ? nodes[grandparent].left : nodes[grandparent].right) = sibling;
        Refit(grandparent);
    }
    FreeNode(parent);
}

void BoxSet::Refit(int node) {
    while (node >= 0) {
        // Another node may now be in this place; the climb must go on from that one.
        node = Balance(node);
        Update(node);
        node = nodes[node].parent;
    }
}

void BoxSet::Update(int node) {
    Node& pair = nodes[node];
    pair.box = Union(nodes[pair.left].box, nodes[pair.right].box);
    pair.height = 1 + std::max(nodes[pair.left].height, nodes[pair.right].height);
}

/// Lifts the deeper child of `top` into its place if the two sides differ by more than one level; returns the node
/// now in that place.
int BoxSet::Balance(int top) {
    Node& a = nodes[top];
    if (a.IsLeaf() || a.height < 2)
        return top;
    const int lean = nodes[a.right].height - nodes[a.left].height;
    if (lean >= -1 && lean <= 1)
        return top;
    // `up` rises; of its children the deeper stays with it and the other goes down to `top`.
    const bool rightUp = lean > 1;
    const int up = rightUp ? a.right : a.left;
    Node& b = nodes[up];
    const int deeper = nodes[b.left].height > nodes[b.right].height ? b.left : b.right;
    const int shallower = deeper == b.left ? b.right : b.left;

    // Reads the parent of `top` before it is overwritten below.
    b.parent = a.parent;
    if (b.parent < 0)
        root = up;
    else
        (nodes[b.parent].left == top ? nodes[b.parent].left : nodes[b.parent].right) = up;
    a.parent = up;
    b.left = top;
    b.right = deeper;
    (rightUp ? a.right : a.left) = shallower;
    nodes[shallower].parent = top;
    // `top` now lies under `up` and must be updated first. If a leaf stood opposite an `up` of
    // height 2, with children of heights 1 and 0, `top` falls from 3 to 1 and `up` stays at 2.
    Update(top);
    Update(up);
    return up;
}

} // namespace Gryph
