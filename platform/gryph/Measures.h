#pragma once

#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/Result.h"
#include "gryph/math/Polygon.h"

namespace Gryph {

// Each takes any object, or `INVALID_ID` for the whole history with its instances and meshes, and answers for it as it
// lies under `transform`.

class History;

/// `APIGetBoxReadOnly` for a history of any model. Throws `Error` for a dead id.
Interval3d BoxOf(const History& history, ObjectID object, const Transf3d& transform = {});

/// Null for an object that has no extent.
Result APIGetBoxReadOnly(HistoryID history, ObjectID object, Interval3d& box, const Transf3d& transform = {});

struct Measurement {
    /// Of all edges, each once.
    double length = 0;
    double area = 0;
    /// Of what is closed.
    double volume = 0;
    /// Whether there are faces or triangles, and they leave no gap.
    bool closed = false;
};

Result APIMeasureReadOnly(HistoryID history, ObjectID object, Measurement& measurement, const Transf3d& transform = {});

/// Where a plane cuts solids.
struct Section {
    /// Anticlockwise about the plane's normal, with their holes. Solids that overlap give regions that overlap.
    std::vector<Polygon> regions;
    double area = 0;
};

/// The section just off the plane, on its normal's side: a solid that stands on the plane is cut; one that ends there
/// is not. Outlines that do not close are left out.
Result APIGetSectionReadOnly(HistoryID history, ObjectID object, const Plane& plane, Section& section,
                             const Transf3d& transform = {});
/// The floor at an elevation.
Result APIGetHorizontalSectionReadOnly(HistoryID history, ObjectID object, double elevation, Section& section,
                                       const Transf3d& transform = {});

// {"length", "area", "volume", "closed"} and {"regions", "area"}.
void to_json(json& j, const Measurement& measurement);
void to_json(json& j, const Section& section);

} // namespace Gryph
