#pragma once

#include "gryph/inference/InputPoint.h"
#include "gryph/math/Transf3d.h"

#include <deque>
#include <functional>

namespace Gryph {

/// How near, in pixels, the pointer must come to snap to a point.
inline constexpr double kSnapPixels = 11;

/// What the viewer has under and near the pointer, in world coordinates.
struct Surroundings {
    struct Edge {
        Point3d from;
        Point3d to;
        /// Of the circle or arc that the edge is part of.
        std::optional<Point3d> center = {};
        /// Whether it is one facet of a curve, whose midpoint means nothing.
        bool isFacet = false;
    };
    struct Face {
        Plane plane;
        GroupInstancePath path = {};
        std::optional<Point3d> center = {};
    };

    /// The line of sight through the pointer.
    Line3d ray;
    /// The direction in which the camera looks.
    UnitVector3d forward;
    /// The feet that one pixel covers at a point.
    std::function<double(const Point3d&)> pixelSize;
    /// The nearest face that the ray meets.
    std::optional<Face> face;
    /// The visible edges and lone points within `kSnapPixels` of the ray.
    std::vector<Edge> edges;
    std::vector<Point3d> points;
};

/// What a tool wants of its next point.
struct SnapRequest {
    /// The point before, from which directions are inferred.
    std::optional<Point3d> anchor = {};
    /// The plane of a point that snaps to nothing; without one, the work plane through the anchor.
    std::optional<Plane> plane = {};
    /// Whether snapped points are projected to `plane` too.
    bool keepToPlane = false;
    /// A line that every point is projected to.
    std::optional<Line3d> line = {};
    /// Points of the tool's own to snap to, such as the start of an outline.
    std::vector<Point3d> points = {};
    /// The tool's last direction, for parallels and perpendiculars.
    std::optional<UnitVector3d> direction = {};
    /// The spacing of the grid to snap to; 0 for none.
    double gridStep = 0;
};

/// Chooses the point that the user means, from what is near the pointer and what the pointer rested on before.
class InputPointFinder {
public:
    /// `axes` are the working axes, of unit length and at right angles.
    InputPoint Find(const Surroundings& surroundings, const SnapRequest& request, const Transf3d& axes);

    /// The pointer has rested on the point found last: infer directions from it from now on.
    void Rest();
    /// Forgets what the pointer rested on.
    void Reset();

    /// The points that directions are inferred from, latest first.
    const std::deque<Point3d>& GetRememberedPoints() const { return points; }

private:
    std::deque<Point3d> points;
    std::optional<Surroundings::Edge> edge;
    std::optional<Point3d> hoveredPoint;
    std::optional<Surroundings::Edge> hoveredEdge;
};

} // namespace Gryph
