#pragma once

#include "gryph/operations/draft/Draft.h"

namespace Gryph::Modelling {

/// One direction of an edge. The area that it bounds lies to its left.
struct HalfEdge {
    int from;
    int to;
};

/// The faces that half-edges in one plane enclose, each a copy of `pattern` with loops of its own. The half-edges must
/// meet only at their ends. An edge given in both directions divides the area it runs through, or is left out if it
/// divides nothing.
std::vector<DraftFace> TraceFaces(const Draft& draft, const std::vector<HalfEdge>& halfEdges, const DraftFace& pattern);

} // namespace Gryph::Modelling
