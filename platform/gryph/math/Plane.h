#pragma once

#include "gryph/math/Vector.h"

#include <optional>

namespace Gryph {

/// An endless line; also a ray, which starts at the origin.
struct Line3d {
    Point3d origin;
    UnitVector3d direction;

    Point3d pointAt(double distance) const { return origin + direction * distance; }
    /// How far along the line the point lies.
    double parameterOf(const Point3d& p) const { return (p - origin).dot(direction); }
    Point3d project(const Point3d& p) const { return pointAt(parameterOf(p)); }
    double distanceTo(const Point3d& p) const { return p.distanceTo(project(p)); }
    /// The point of this line that is nearest to the other; none if they are parallel.
    std::optional<Point3d> closestTo(const Line3d& other) const;
    bool operator==(const Line3d&) const = default;
};

/// The points for which normal · point = distance.
struct Plane {
    UnitVector3d normal;
    double distance = 0;

    static Plane through(const Point3d& p, const UnitVector3d& normal) { return {normal, normal.dot(p.asVector())}; }
    /// Positive on the side that the normal points to.
    double signedDistanceTo(const Point3d& p) const { return normal.dot(p.asVector()) - distance; }
    bool contains(const Point3d& p, double tolerance = kTolerance) const {
        return std::abs(signedDistanceTo(p)) <= tolerance;
    }
    Point3d project(const Point3d& p) const { return p - normal * signedDistanceTo(p); }
    Plane reversed() const { return {-normal, -distance}; }
    /// None if the line is parallel to the plane.
    std::optional<Point3d> intersect(const Line3d& line) const;
    bool operator==(const Plane&) const = default;
};

// {"origin", "direction"} and {"normal", "distance"}.
void to_json(json& j, const Line3d& line);
void from_json(const json& j, Line3d& line);
void to_json(json& j, const Plane& plane);
void from_json(const json& j, Plane& plane);

} // namespace Gryph
