#pragma once

#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/Result.h"
#include "gryph/math/Polygon.h"

namespace Gryph {

// Each makes a body of its own, which touches nothing else. `placement` takes it from the upright position in which it
// is described to where it belongs.

/// Between two opposite corners.
Result APIAddBox(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body,
                 const Transf3d& placement = {});
/// Four sides from the bottom of the box to the middle of its top.
Result APIAddPyramid(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body,
                     const Transf3d& placement = {});
/// A gable roof that fills the box, with its ridge along y.
Result APIAddRoof(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body,
                  const Transf3d& placement = {});
Result APIAddCylinder(HistoryID history, const Point3d& base, double radius, double height, int sides, ObjectID& body,
                      const Transf3d& placement = {});
/// The upper half of a sphere, closed by its base.
Result APIAddDome(HistoryID history, const Point3d& base, double radius, int sides, ObjectID& body,
                  const Transf3d& placement = {});
Result APIAddSphere(HistoryID history, const Point3d& center, double radius, int sides, ObjectID& body,
                    const Transf3d& placement = {});
/// Flat polygons as the faces of one body; equal points become one vertex.
Result APIAddFaces(HistoryID history, const std::vector<Polygon>& faces, ObjectID& body);

} // namespace Gryph
