#pragma once

#include "gryph/math/Interval3d.h"
#include "gryph/math/Plane.h"

#include <array>

namespace Gryph {

/// An affine 4×4 transform, stored row by row, so that the translation is in values 3, 7 and 11.
/// It may scale and mirror. `a * b` applies `b` first.
struct Transf3d {
    std::array<double, 16> values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Transf3d kIdentity;
    static Transf3d translation(const Vector3d& offset);
    /// Radians, anticlockwise as seen from the tip of the axis.
    static Transf3d rotation(const Line3d& axis, double angle);
    static Transf3d scaling(const Point3d& centre, double factor);
    static Transf3d scaling(const Point3d& centre, const Vector3d& factors);
    static Transf3d mirroring(const Plane& plane);
    /// Takes the world's origin and axes to the given ones.
    static Transf3d frame(const Point3d& origin, const Vector3d& x, const Vector3d& y, const Vector3d& z);
    /// An upright frame: its z is the normal and its x is `normal.perpendicular()`.
    static Transf3d frame(const Point3d& origin, const UnitVector3d& normal);

    double operator()(int row, int column) const { return values[row * 4 + column]; }
    Point3d origin() const { return {values[3], values[7], values[11]}; }
    /// What becomes of the x, y or z axis (0, 1, 2).
    Vector3d axis(int index) const { return {values[index], values[4 + index], values[8 + index]}; }

    /// The inverse; this transform stays as it is.
    [[nodiscard]] Transf3d invert() const;
    double determinant() const;
    bool isIdentity() const;
    bool isMirror() const { return determinant() < 0; }
    /// Whether it is finite, affine and does not flatten space.
    bool isInvertible() const;
    /// Whether it keeps angles: it scales alike in every direction.
    bool isUniform() const;

    Transf3d operator*(const Transf3d& other) const;
    Point3d operator*(const Point3d& p) const;
    Vector3d operator*(const Vector3d& v) const;
    Line3d operator*(const Line3d& line) const;
    Plane operator*(const Plane& plane) const;
    /// The box around the transformed box.
    Interval3d operator*(const Interval3d& box) const;
    /// A surface's normal after the transform, still pointing to the same side of the surface.
    UnitVector3d transformNormal(const Vector3d& normal) const;
    bool operator==(const Transf3d&) const = default;
};

inline constexpr Transf3d Transf3d::kIdentity{};

// The 16 numbers.
void to_json(json& j, const Transf3d& transform);
void from_json(const json& j, Transf3d& transform);

} // namespace Gryph
