#pragma once

#include "gryph/topology/BodyShape.h"

namespace Gryph {

/// Sorts a shape's shells (lists of face indices) into lumps (lists of shell indices, the outer one first). A closed
/// shell that looks inwards is a void of the smallest solid around it; every other shell is a lump of its own.
std::vector<std::vector<int>> GroupShellsIntoLumps(const BodyShape& shape, const std::vector<std::vector<int>>& shells);

} // namespace Gryph
