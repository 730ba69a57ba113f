#pragma once

#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/Result.h"

/// What the kernel's general edits do with the parts of bodies.
namespace Gryph {

struct BodyShape;

/// Moves faces, edges and vertices. Their neighbours follow, faces that bend are split, and corners that meet are
/// welded.
Result TransformTopology(HistoryID history, const ObjectIDs& parts, const Transf3d& transform);

/// A deleted face leaves the edges that other faces use. An edge takes its faces along, unless they are coplanar, when
/// they merge. A vertex takes its edges along, unless it lies in the middle of a straight run.
Result DeleteTopology(HistoryID history, const ObjectIDs& parts);

/// Draws the edges of a shape with their attributes, as the drawing operations do, and appends the body they end up in.
Result SketchShape(HistoryID history, const BodyShape& shape, ObjectIDs& bodies);

} // namespace Gryph
