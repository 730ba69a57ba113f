#pragma once

#include "gryph/Ids.h"
#include "gryph/math/Interval3d.h"

#include <unordered_map>
#include <vector>

namespace Gryph {

/// Boxes under ids, changed one at a time and searched by box. A balanced hierarchy of boxes: adding, moving or
/// dropping one box and finding those that meet another cost about the logarithm of how many there are.
class BoxSet {
public:
    /// Adds the box, or moves it if the id has one.
    void Set(ObjectID id, const Interval3d& box);
    void Remove(ObjectID id);
    std::size_t Size() const { return leaves.size(); }
    /// Null if empty.
    Interval3d Bounds() const;

    /// Calls `visit(id)` for each box that passes `test`, which is also given the boxes that hold several, to skip
    /// them whole. A test must pass every box that holds one that it passes.
    template <class Test, class Visit>
    void Search(Test&& test, Visit&& visit) const {
        if (root < 0)
            return;
        std::vector<int> stack{root};
        while (!stack.empty()) {
            const Node& node = nodes[stack.back()];
            stack.pop_back();
            if (!test(node.box))
                continue;
            if (node.IsLeaf())
                visit(node.id);
            else
                stack.insert(stack.end(), {node.left, node.right});
        }
    }

    /// The ids whose boxes meet `box`, in no particular order.
    std::vector<ObjectID> Meeting(const Interval3d& box, double tolerance = kTolerance) const;

    /// How many levels the deepest box lies below the top; for tests of the balance.
    int Depth() const;

private:
    struct Node {
        Interval3d box;
        ObjectID id = INVALID_ID;
        int parent = -1;
        int left = -1;
        int right = -1;
        int height = 0;

        bool IsLeaf() const { return left < 0; }
    };

    int NewNode();
    void FreeNode(int node);
    void Insert(int leaf);
    void Detach(int leaf);
    /// Refits the boxes and heights from `node` up to the top, turning where one side has grown too deep.
    void Refit(int node);
    int Balance(int node);
    void Update(int node);

    std::vector<Node> nodes;
    std::vector<int> free;
    std::unordered_map<ObjectID, int> leaves;
    int root = -1;
};

} // namespace Gryph
