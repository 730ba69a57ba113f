#pragma once

#include "gryph/math/Vector.h"

#include <array>

namespace Gryph {

/// A box along the axes. It starts null, holding nothing.
struct Interval3d {
    Point3d min{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Point3d max{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    bool isNull() const { return min.x > max.x; }
    Point3d mid() const { return Lerp(min, max, 0.5); }
    Vector3d size() const { return isNull() ? Vector3d{} : max - min; }
    /// Bits 0, 1 and 2 of the index choose the maximum in x, y and z.
    std::array<Point3d, 8> corners() const;

    void extend(const Point3d& p);
    void extend(const Interval3d& box);
    Interval3d inflated(double margin) const;
    bool contains(const Point3d& p, double tolerance = kTolerance) const;
    bool intersects(const Interval3d& box, double tolerance = kTolerance) const;
    bool operator==(const Interval3d&) const = default;
};

// {"min", "max"}, or null for a null box.
void to_json(json& j, const Interval3d& box);
void from_json(const json& j, Interval3d& box);

} // namespace Gryph
