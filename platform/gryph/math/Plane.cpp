/*
 * Finds where a line comes nearest to another or meets a plane, and gives no point when the two
 * are almost parallel.
 */
#include "gryph/math/Plane.h"

namespace Gryph {
namespace {

constexpr double kParallel = 1e-12;

} // namespace

std::optional<Point3d> Line3d::closestTo(const Line3d& other) const {
    const Vector3d across = direction.cross(other.direction);
    // Both directions have unit length, so this is the squared sine of their angle.
    if (across.lengthSquared() < kParallel)
        return std::nullopt;
    return pointAt((other.origin - origin).cross(other.direction).dot(across) / across.lengthSquared());
}

std::optional<Point3d> Plane::intersect(const Line3d& line) const {
    const double slope = normal.dot(line.direction);
    if (std::abs(slope) < kParallel)
        return std::nullopt;
    return line.pointAt(-signedDistanceTo(line.origin) / slope);
}

} // namespace Gryph
