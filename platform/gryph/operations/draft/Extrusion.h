#pragma once

#include "gryph/operations/draft/Tracing.h"

namespace Gryph::Modelling {

/// Adds the faces that edges of a draft sweep along a vector, each running along its edge in the given direction.
/// Curves give smooth cylinders and extrusions. The far edges and vertices stand in for the near ones. Returns the far
/// vertex of each near one.
std::map<int, int> AddSweptFaces(Draft& draft, const std::vector<HalfEdge>& edges, const Vector3d& direction,
                                 const Origin& paint);

/// The solid that a face sweeps along its normal, facing outward. Its far end is the face's heir.
Draft Prism(const Draft& draft, int face, double distance);

} // namespace Gryph::Modelling
