/*
 * Builds, combines and applies affine transforms. Most of them come down to `frame`, which lays
 * out three axes and an origin as columns of the row-by-row array, and the operators read those
 * columns back through `axis` and `origin`. GLM does the rotation and the inversion. Points are
 * shifted by the origin, vectors are not, and normals take their own way through
 * `transformNormal`.
 */
#include "gryph/math/Transf3d.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace Gryph {
namespace {

constexpr double kRelativeError = 1e-9;

// GLM stores columns where we store rows.
glm::dmat4 ToGlm(const Transf3d& transform) {
    return glm::transpose(glm::make_mat4(transform.values.data()));
}

Transf3d FromGlm(const glm::dmat4& matrix) {
    Transf3d result;
    // The last row is left at the default 0 0 0 1, so the result is affine.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            result.values[row * 4 + column] = matrix[column][row];
    return result;
}

/// The linear transform, made to leave `centre` where it is.
Transf3d About(const Point3d& centre, const Transf3d& linear) {
    // The linear part goes first and the translation brings the centre back: scaling by 2 about
    // (1, 0, 0) takes it to (2, 0, 0), so the offset is (-1, 0, 0).
    return Transf3d::translation(centre - linear * centre) * linear;
}

} // namespace

Transf3d Transf3d::translation(const Vector3d& offset) {
    return frame(Point3d::kNull + offset, UnitVector3d::kX, UnitVector3d::kY, UnitVector3d::kZ);
}

Transf3d Transf3d::rotation(const Line3d& axis, double angle) {
    const Vector3d& d = axis.direction;
    Transf3d turn = FromGlm(glm::rotate(glm::dmat4(1), angle, glm::dvec3(d.x, d.y, d.z)));
    // Quarter turns are to be exact, so that walls stay on their axes.
    constexpr double kRoundOff = 1e-15;
    // The cosine of a quarter turn comes out near 6e-17 and becomes 0 here.
    for (double& value : turn.values)
        if (std::abs(value - std::round(value)) < kRoundOff)
            value = std::round(value);
    return About(axis.origin, turn);
}

Transf3d Transf3d::scaling(const Point3d& centre, double factor) {
    return scaling(centre, Vector3d{factor, factor, factor});
}

Transf3d Transf3d::scaling(const Point3d& centre, const Vector3d& factors) {
    return About(centre, frame({}, {factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}));
}

Transf3d Transf3d::mirroring(const Plane& plane) {
    // A point p goes to p - 2(n · p - d)n, which gives the images of the origin and the axes. For
    // the plane z = 3 the origin goes to z = 6, and z = 1 goes to 5.
    const Vector3d twice = plane.normal * 2;
    return frame(Point3d::kNull + twice * plane.distance, UnitVector3d::kX - twice * plane.normal.x,
                 UnitVector3d::kY - twice * plane.normal.y, UnitVector3d::kZ - twice * plane.normal.z);
}

Transf3d Transf3d::frame(const Point3d& origin, const Vector3d& x, const Vector3d& y, const Vector3d& z) {
    return {{x.x, y.x, z.x, origin.x, x.y, y.y, z.y, origin.y, x.z, y.z, z.z, origin.z, 0, 0, 0, 1}};
}

Transf3d Transf3d::frame(const Point3d& origin, const UnitVector3d& normal) {
    const Vector3d x = normal.perpendicular();
    return frame(origin, x, normal.cross(x), normal);
}

Transf3d Transf3d::invert() const {
    return FromGlm(glm::inverse(ToGlm(*this)));
}

double Transf3d::determinant() const {
    return axis(0).cross(axis(1)).dot(axis(2));
}

bool Transf3d::isIdentity() const {
    return std::ranges::equal(values, kIdentity.values,
                              [](double a, double b) { return std::abs(a - b) <= kRelativeError; });
}

bool Transf3d::isInvertible() const {
    const bool finite = std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
    const bool affine = values[12] == 0 && values[13] == 0 && values[14] == 0 && values[15] == 1;
    const double x = axis(0).length(), y = axis(1).length(), z = axis(2).length();
    // The determinant is measured against the lengths of the axes, so that a small but even
    // scaling passes while axes in one plane fail.
    return finite && affine && std::min({x, y, z}) > kRelativeError &&
           std::abs(determinant()) > kRelativeError * x * y * z;
}

bool Transf3d::isUniform() const {
    const double square = axis(0).lengthSquared();
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            if (std::abs(axis(i).dot(axis(j)) - (i == j ? square : 0)) > kRelativeError * square)
                return false;
    return true;
}

Transf3d Transf3d::operator*(const Transf3d& other) const {
    return frame(*this * other.origin(), *this * other.axis(0), *this * other.axis(1), *this * other.axis(2));
}

Point3d Transf3d::operator*(const Point3d& p) const {
    return origin() + *this * p.asVector();
}

Vector3d Transf3d::operator*(const Vector3d& v) const {
    const double* m = values.data();
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
            m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

Line3d Transf3d::operator*(const Line3d& line) const {
    return {*this * line.origin, *this * line.direction};
}

Plane Transf3d::operator*(const Plane& plane) const {
    return Plane::through(*this * plane.project(Point3d::kNull), transformNormal(plane.normal));
}

Interval3d Transf3d::operator*(const Interval3d& box) const {
    // The infinities of a null box times a zero in an axis would not be a number.
    if (box.isNull())
        return box;
    Interval3d result{origin(), origin()};
    for (int i = 0; i < 3; ++i) {
        // A negative factor swaps the ends: an x axis of (-1, 0, 0) turns 2..5 into -5..-2.
        const Vector3d a = axis(i) * box.min[i], b = axis(i) * box.max[i];
        result.min += {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
        result.max += {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    return result;
}

UnitVector3d Transf3d::transformNormal(const Vector3d& normal) const {
    const Vector3d x = axis(0), y = axis(1), z = axis(2);
    // These cross products are the inverse transpose times the determinant, which keeps the normal
    // at right angles to the surface without an inversion. Scaling x by 2 takes (1, 1, 0) to (1,
    // 2, 0), before it is made a unit vector. A negative determinant turns the result round, hence
    // the sign below.
    const Vector3d turned = y.cross(z) * normal.x + z.cross(x) * normal.y + x.cross(y) * normal.z;
    return isMirror() ? -turned : turned;
}

} // namespace Gryph
