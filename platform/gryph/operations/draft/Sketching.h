#pragma once

#include "gryph/operations/draft/Region.h"

namespace Gryph {
class History;
}

namespace Gryph::Modelling {

/// Loose edges through the points; one point twice in a row counts once. With a curve attribute, the edges share it
/// and their inner vertices are smooth.
Draft Wire(const std::vector<Point3d>& points, bool closed, const RecordPtr& curve = nullptr);

struct SketchOptions {
    /// A body that takes the edges, whether they touch it or not.
    ObjectID host = INVALID_ID;
    /// If given, new faces are made only inside it.
    const Region* fillOnly = nullptr;
};

/// Draws loose edges into the model, and appends the edges that they end up as. Returns the body that holds them.
ObjectID Sketch(History& history, const Draft& wire, ObjectIDs& edges, const SketchOptions& options = {});

} // namespace Gryph::Modelling
