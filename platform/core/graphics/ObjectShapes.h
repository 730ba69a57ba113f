#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/display/Tessellation.h"

#include <functional>

namespace Velmo::Graphics {

using ShapeVisitor = std::function<void(const Gryph::Tessellation& shape, const Gryph::Transf3d& toWorld)>;

/// Visits the shape of an object or, for an instance, of all that is displayed in it. A dead path has none.
void VisitShapes(const Gryph::GroupInstancePath& path, const ShapeVisitor& visit);

/// The box around these objects in the world.
Gryph::Interval3d BoundsOf(const Gryph::GroupInstancePaths& paths);

} // namespace Velmo::Graphics
