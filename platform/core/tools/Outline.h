#pragma once

#include "core/tools/EditContext.h"

namespace Velmo {

/// A run of connected points in the world.
struct Outline {
    /// The points of edges of the edited group, in order; none unless the edges form one chain without branches.
    static std::optional<Outline> OfChain(const EditContext& context, const Gryph::ObjectIDs& edges);

    struct Nearest {
        /// The segment that the point lies on.
        Gryph::Point3d from;
        Gryph::Point3d to;
        Gryph::Point3d point;
    };
    Nearest GetNearest(const Gryph::Point3d& point) const;

    std::vector<Gryph::Point3d> points;
    bool closed = false;
};

/// Sorts edges into the sets that hang together, in the order of each set's first edge.
std::vector<Gryph::ObjectIDs> SplitIntoChains(const EditContext& context, const Gryph::ObjectIDs& edges);

} // namespace Velmo
