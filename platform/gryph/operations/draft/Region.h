#pragma once

#include "gryph/operations/draft/Draft.h"

#include <optional>
#include <utility>

namespace Gryph::Modelling {

/// Right-handed coordinates in a plane.
class PlaneFrame {
public:
    PlaneFrame(const Point3d& origin, const UnitVector3d& normal);

    Point2d Flatten(const Point3d& point) const;
    Point3d Lift(const Point2d& point) const;

private:
    Point3d origin;
    Vector3d xAxis;
    Vector3d yAxis;
};

/// Twice the area of a triangle; positive when it runs anticlockwise.
double Turn(const Point2d& a, const Point2d& b, const Point2d& c);

double DistanceToSegment(const Point3d& point, const Point3d& start, const Point3d& end);

/// The point of the first segment at which the second crosses it, away from the ends of both.
std::optional<Point3d> Crossing(const Point3d& start, const Point3d& end, const Point3d& otherStart,
                                const Point3d& otherEnd);

enum class Location { Outside, Boundary, Inside };

/// The part of its plane that a face covers. It keeps a copy of the corners, so the draft may change afterwards.
class Region {
public:
    Region(const Draft& draft, const DraftFace& face);

    const Interval3d& Box() const { return box; }
    const Vector3d& Normal() const { return normal; }
    double Height(const Point3d& point) const { return normal.dot(point - origin); }

    bool InPlane(const Point3d& point) const { return std::abs(Height(point)) <= thickness; }

    /// A point off the plane is outside.
    Location Locate(const Point3d& point) const;
    /// Where a point lies once it is projected onto the plane.
    Location LocateProjected(const Point3d& point) const;
    /// A point well inside, and unlikely to lie on any line of symmetry.
    Point3d InnerPoint() const;
    /// Whether no two sides cross, and the holes lie inside the outline.
    bool IsSound() const;

private:
    Point3d origin;
    Vector3d normal;
    PlaneFrame frame;
    Interval3d box;
    /// The tolerance, and as much again as the corners lie off the plane.
    double thickness = kTolerance;
    std::vector<std::vector<Point2d>> loops;
};

} // namespace Gryph::Modelling
