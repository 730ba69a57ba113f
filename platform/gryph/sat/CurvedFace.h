#pragma once

#include "gryph/topology/BodyShape.h"

/// Turns a trimmed cylinder or sphere into flat faces of a shape, which share the surface and have smooth edges between
/// them. The loops are vertices of the shape, anticlockwise about the face's normal. Both throw `Error` for loops that
/// bound nothing.
namespace Gryph::Sat {

using Loops = std::vector<std::vector<int>>;

void AddCylinderFace(BodyShape& shape, const Loops& loops, const CylinderData& cylinder, Attributes attributes);

/// Without loops, the face is the whole sphere. `sides` is the number of facets around it.
void AddSphereFace(BodyShape& shape, const Loops& loops, const SphereData& sphere, bool facesInwards, int sides,
                   Attributes attributes);

} // namespace Gryph::Sat
