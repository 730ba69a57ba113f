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

} // namespace Gryph::Modelling
