#pragma once

#include "gryph/operations/draft/Draft.h"

namespace Gryph::Modelling {

enum class BooleanKind { Unite, Subtract };

/// Who splits and sorts the faces.
enum class BooleanMethod {
    /// Works on just the faces near the tool, and snaps the tool or turns to the engine if the result does not close.
    Automatic,
    Direct,
    Engine,
};

/// Unites a solid tool with a target, or subtracts it. Sheets and loose edges of the target lose what lies inside the
/// tool. Coplanar faces that meet anew merge, if they are painted alike or one is new to the model.
Draft Combine(const Draft& target, const Draft& tool, BooleanKind kind,
              BooleanMethod method = BooleanMethod::Automatic);

/// Where a target that is only part of a solid lies in it. Every face of the solid that reaches into `reach` is in the
/// target, whose open rim runs along `rim` (as the target's faces run) to the rest of the solid.
struct Surroundings {
    Interval3d reach;
    /// A point in `reach` outside the solid.
    Point3d outside;
    /// The sides of the rim, from and to, as the target's faces run along them.
    std::vector<std::pair<int, int>> rimSides;
};

/// Combines a tool that lies within `surroundings.reach` with a part of a solid, on that part alone. The result keeps
/// the rim's vertices, and its faces meet the rest along the rim unless they have changed there. Throws `Error` where
/// the whole solid is needed.
Draft CombineNear(const Draft& target, const Draft& tool, BooleanKind kind, const Surroundings& surroundings);

} // namespace Gryph::Modelling
