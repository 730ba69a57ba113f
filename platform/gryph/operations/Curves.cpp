/*
 * Turns circles, arcs, splines and thick-line borders into plain lists of points. Each public
 * function works only from its arguments and returns a new list, so no state is shared between
 * calls. Splines are evaluated span by span by a helper that sees four control points at a time.
 * Offsetting first shifts every side on its own, then intersects neighbours to get the corners,
 * and repeats that after each removal of a side that has vanished.
 */
#include "gryph/operations/Curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gryph {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

/// The point a fraction `t` of the way from `p[1]` to `p[2]`.
Point3d CatmullRom(const std::array<Point3d, 4>& p, double t) {
    // Knot gaps are the square roots of the chord lengths, so chords of 1, 4 and 1 give knots 0,
    // 1, 3 and 4, and `t` = 0.5 is evaluated at 2. The lower bound on the chord keeps coincident
    // points from causing a division by zero in `blend`.
    std::array<double, 4> knots{};
    for (size_t i = 1; i < knots.size(); ++i)
        knots[i] = knots[i - 1] + std::sqrt(std::max(p[i - 1].distanceTo(p[i]), kTolerance));
    const double at = std::lerp(knots[1], knots[2], t);
    const auto blend = [&](const Point3d& a, const Point3d& b, int from, int to) {
        return Lerp(a, b, (at - knots[from]) / (knots[to] - knots[from]));
    };
    const Point3d first = blend(p[0], p[1], 0, 1), second = blend(p[1], p[2], 1, 2), third = blend(p[2], p[3], 2, 3);
    return blend(blend(first, second, 0, 2), blend(second, third, 1, 3), 1, 2);
}

/// One side of a polyline, moved sideways.
struct OffsetSide {
    Line3d line;
    Point3d end;
};

/// Empty if two neighbours run against each other.
std::vector<Point3d> Corners(const std::vector<OffsetSide>& sides, bool closed) {
    // Corner i lies between side i - 1 and side i. A closed line of n sides gets n corners, an
    // open one n + 1.
    std::vector<Point3d> corners;
    for (size_t i = 0; i < sides.size(); ++i) {
        const Line3d& line = sides[i].line;
        // The first side of an open line is compared with itself, so it takes the parallel branch
        // and contributes its own start.
        const Line3d& previous = i == 0 && !closed ? line : sides[(i + sides.size() - 1) % sides.size()].line;
        if (!line.direction.isParallelTo(previous.direction))
            corners.push_back(line.closestTo(previous).value_or(line.origin));
        else if (line.direction.dot(previous.direction) > 0)
            corners.push_back(line.origin);
        else
            return {};
    }
    if (!closed)
        corners.push_back(sides.back().end);
    return corners;
}

} // namespace

std::vector<Point3d> CirclePoints(const Point3d& center, const Vector3d& normal, const Vector3d& xAxis, double radius,
                                  int sides) {
    // `x` is the part of `xAxis` square to `normal`, so a slanted `xAxis` still gives a level
    // circle. The two must not be parallel.
    const Vector3d y = normal.cross(xAxis).normalized(), x = y.cross(normal).normalized();
    std::vector<Point3d> points;
    for (int i = 0; i < sides; ++i)
        points.push_back(center + (x * std::cos(kFullTurn * i / sides) + y * std::sin(kFullTurn * i / sides)) * radius);
    return points;
}

std::vector<Point3d> ArcPoints(const Point3d& center, const Vector3d& normal, const Point3d& start, double angle,
                               int sidesPerCircle) {
    // A quarter turn at 24 sides per circle gives 6 sides and so 7 points. The tolerance stops a
    // rounding error just above 6 from making it 7 sides.
    const int sides =
        std::max(2, static_cast<int>(std::ceil(std::abs(angle) / kFullTurn * sidesPerCircle - kTolerance)));
    std::vector<Point3d> points{start};
    for (int i = 1; i <= sides; ++i)
        points.push_back(Transf3d::rotation({center, normal}, angle * i / sides) * start);
    return points;
}

std::vector<Point3d> SplinePoints(const std::vector<Point3d>& controlPoints, bool closed, int edgesPerSpan) {
    const int count = static_cast<int>(controlPoints.size());
    if (count < 2)
        return controlPoints;
    const auto control = [&](int i) {
        if (closed || (i >= 0 && i < count))
            return controlPoints[(i + count) % count];
        // An open spline has no neighbour beyond its ends, so the end point is mirrored: controls
        // at 0 and 3 get a phantom one at -3.
        return i < 0 ? Lerp(controlPoints[1], controlPoints[0], 2)
                     : Lerp(controlPoints[i - 2], controlPoints[i - 1], 2);
    };
    std::vector<Point3d> points;
    for (int span = 0; span < (closed ? count : count - 1); ++span) {
        points.push_back(controlPoints[span]);
        for (int i = 1; i < edgesPerSpan; ++i)
            points.push_back(CatmullRom({control(span - 1), control(span), control(span + 1), control(span + 2)},
                                        static_cast<double>(i) / edgesPerSpan));
    }
    if (!closed)
        points.push_back(controlPoints.back());
    return points;
}

std::vector<Point3d> OffsetPoints(const std::vector<Point3d>& points, bool closed, const Vector3d& normal,
                                  double distance) {
    std::vector<OffsetSide> sides;
    // Adding on the left avoids the unsigned wrap that `size() - 1` would suffer on an empty list.
    for (size_t i = 0; i + (closed ? 0 : 1) < points.size(); ++i) {
        const Point3d &start = points[i], &end = points[(i + 1) % points.size()];
        const Vector3d shift = (end - start).cross(normal).normalized() * distance;
        if (!start.isEqual(end))
            sides.push_back({{start + shift, end - start}, end + shift});
    }
    while (sides.size() >= (closed ? 3 : 1)) {
        const std::vector<Point3d> corners = Corners(sides, closed);
        if (corners.empty())
            break;
        // The side that has shrunk most for its length is the first that the offset swallowed.
        size_t swallowed = sides.size();
        double least = HUGE_VAL;
        for (size_t i = 0; i < sides.size(); ++i) {
            // The length is negative once a side has turned round. A square of side 10 moved
            // inwards by 6 has sides of -2; after the first is removed, two opposed sides become
            // neighbours and the result is empty.
            const double length = (corners[(i + 1) % corners.size()] - corners[i]).dot(sides[i].line.direction);
            const double share = length / sides[i].line.origin.distanceTo(sides[i].end);
            if (length <= kTolerance && share < least) {
                least = share;
                swallowed = i;
            }
        }
        if (swallowed == sides.size())
            return corners;
        sides.erase(sides.begin() + swallowed);
    }
    return {};
}

} // namespace Gryph
