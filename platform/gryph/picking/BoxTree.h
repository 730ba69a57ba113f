#pragma once

#include "gryph/math/Interval3d.h"

#include <functional>
#include <memory>

struct RTCBVHTy;

namespace Gryph {

/// A hierarchy of boxes over numbered items. Embree builds it; the search is ours, since picking needs a widening ray
/// and double precision.
class BoxTree {
public:
    using BoxTest = std::function<bool(const Interval3d&)>;
    using Visitor = std::function<void(std::size_t item)>;

    BoxTree() = default;
    /// Items with a null box are left out.
    BoxTree(std::size_t count, const std::function<Interval3d(std::size_t item)>& boxOf);

    /// Visits at least the items whose boxes pass the test.
    void Search(const BoxTest& test, const Visitor& visit) const;

    struct Node;

private:
    std::size_t count = 0;
    /// Null for so few items that all are visited.
    const Node* root = nullptr;
    std::shared_ptr<RTCBVHTy> memory;
};

} // namespace Gryph
