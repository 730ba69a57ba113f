#pragma once

#include "gryph/Math.h"

#include <vector>

/// The points that curves are faceted into, for the operations and for previews of them.
namespace Gryph {

/// The corners of a regular polygon, anticlockwise about `normal`, the first along `xAxis` from the centre.
std::vector<Point3d> CirclePoints(const Point3d& center, const Vector3d& normal, const Vector3d& xAxis, double radius,
                                  int sides);

/// The points of an arc from `start`, both ends included.
std::vector<Point3d> ArcPoints(const Point3d& center, const Vector3d& normal, const Point3d& start, double angle,
                               int sidesPerCircle);

/// The points of a centripetal Catmull-Rom spline. A closed one does not repeat its first point.
std::vector<Point3d> SplinePoints(const std::vector<Point3d>& controlPoints, bool closed, int edgesPerSpan);

/// A mitred parallel of a polyline, to its right when seen from the side that `normal` points to. Pieces that the
/// offset swallows are left out; the result is empty when nothing is left or the line doubles back.
std::vector<Point3d> OffsetPoints(const std::vector<Point3d>& points, bool closed, const Vector3d& normal,
                                  double distance);

} // namespace Gryph
