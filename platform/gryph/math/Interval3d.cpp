/*
 * Does the arithmetic of axis-aligned boxes one axis at a time; a point is treated as a box with
 * equal corners, so points and boxes share the same code.
 */
#include "gryph/math/Interval3d.h"

#include <algorithm>

namespace Gryph {

std::array<Point3d, 8> Interval3d::corners() const {
    std::array<Point3d, 8> result;
    // The bits of `i` choose the maximum in x, y and z: corner 5 has the greatest x and z and the
    // least y.
    for (int i = 0; i < 8; ++i)
        result[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    return result;
}

void Interval3d::extend(const Point3d& p) {
    extend(Interval3d{p, p});
}

void Interval3d::extend(const Interval3d& box) {
    min = {std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z)};
    max = {std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z)};
}

Interval3d Interval3d::inflated(double margin) const {
    const Vector3d grow{margin, margin, margin};
    return isNull() ? *this : Interval3d{min - grow, max + grow};
}

bool Interval3d::contains(const Point3d& p, double tolerance) const {
    return intersects({p, p}, tolerance);
}

bool Interval3d::intersects(const Interval3d& box, double tolerance) const {
    // A gap on one axis is enough to part the boxes; a gap equal to the tolerance still counts as
    // meeting.
    for (int axis = 0; axis < 3; ++axis)
        if (box.min[axis] > max[axis] + tolerance || box.max[axis] < min[axis] - tolerance)
            return false;
    return true;
}

} // namespace Gryph
