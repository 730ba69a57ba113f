#pragma once

#include "gryph/model/Placements.h"
#include "gryph/topology/BodyShape.h"

namespace Gryph {

using ShapeVisitor = std::function<void(const BodyShape& shape, ObjectID layer)>;

/// Visits, as polygons under the transform, each of the bodies and triangle meshes among the objects or in their
/// instances. The faces and edges among the objects come as one shape. The layer is the innermost on the way, if any.
void VisitPlacedShapes(const History& history, const ObjectIDs& objects, const Transf3d& transform,
                       const ShapeVisitor& visit);

} // namespace Gryph
