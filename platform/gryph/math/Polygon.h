#pragma once

#include "gryph/math/Plane.h"

#include <cstdint>
#include <vector>

namespace Gryph {

/// The corners of a closed outline; the first is not repeated at the end.
using Ring = std::vector<Point3d>;

/// A flat region: its outline, anticlockwise about its normal, and then its holes, clockwise.
using Polygon = std::vector<Ring>;

/// The normal times the area.
Vector3d AreaVector(const Ring& ring);
Vector3d AreaVector(const Polygon& polygon);

/// The plane about whose normal the ring runs anticlockwise; none if it has no area.
std::optional<Plane> FitPlane(const Ring& ring);

/// Whether the point, seen along the normal, lies inside the ring.
bool RingContains(const Ring& ring, const Vector3d& normal, const Point3d& point);

/// Whether the point, seen along the normal, lies inside the outline and in no hole.
bool PolygonContains(const Polygon& polygon, const Vector3d& normal, const Point3d& point);

/// Whether any two sides, of one ring or of two, pass through each other. Touching is not crossing.
bool SidesCross(const Polygon& polygon, const UnitVector3d& normal);

/// The point of the segment from `a` to `b` that is nearest to `point`.
Point3d ClosestOnSegment(const Point3d& a, const Point3d& b, const Point3d& point);

/// Triangles that run anticlockwise about the normal, as three indices each into the rings laid end to end.
std::vector<std::uint32_t> TriangulatePolygon(const Polygon& polygon, const Vector3d& normal);

} // namespace Gryph
