#pragma once

#include "gryph/operations/draft/Solid.h"

namespace Gryph::Modelling {

/// Adds the faces that the given edges close, in any plane, except where a face or a solid is already. With `within`,
/// only those inside it. `solid` tells where the solid is, if not the draft's own. Returns their indices.
std::set<int> FillLoops(Draft& draft, const EdgeSet& edges, const Region* within, const SolidProbe* solid = nullptr);

/// Turns and paints a face that is not yet in the draft to continue the faces along its rim. One without such
/// neighbours looks up or, if upright, south or east.
void MatchNeighbours(const Draft& draft, const EdgeUses& uses, DraftFace& face);

} // namespace Gryph::Modelling
