#pragma once

#include "gryph/Json.h"

#include <cmath>

namespace Gryph {

/// The kernel's one tolerance: points closer than this many feet are the same point.
inline constexpr double kTolerance = 1e-6;

/// A displacement on a plane or on the screen.
struct Vector2d {
    double x = 0, y = 0;

    double length() const { return std::hypot(x, y); }
    constexpr double dot(const Vector2d& v) const { return x * v.x + y * v.y; }
    constexpr double cross(const Vector2d& v) const { return x * v.y - y * v.x; }
    constexpr Vector2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2d operator-(const Vector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2d operator*(double s) const { return {x * s, y * s}; }
    bool operator==(const Vector2d&) const = default;
};

/// A position on a plane or on the screen.
struct Point2d {
    double x = 0, y = 0;

    constexpr Point2d operator+(const Vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2d operator-(const Point2d& p) const { return {x - p.x, y - p.y}; }
    bool operator==(const Point2d&) const = default;
};

struct UnitVector3d;

/// A displacement in feet. Z is up and +Y is north.
struct Vector3d {
    double x = 0, y = 0, z = 0;

    constexpr double dot(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Vector3d cross(const Vector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr double lengthSquared() const { return dot(*this); }
    double length() const { return std::sqrt(lengthSquared()); }
    /// Whether it is shorter than the tolerance.
    constexpr bool isNull() const { return lengthSquared() <= kTolerance * kTolerance; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// Its direction; +Z for the zero vector.
    UnitVector3d normalized() const;
    /// Radians, from 0 to pi.
    double angleTo(const Vector3d& v) const { return std::atan2(cross(v).length(), dot(v)); }

    constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr Vector3d operator-() const { return {-x, -y, -z}; }
    constexpr Vector3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vector3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3d& operator+=(const Vector3d& v) { return *this = *this + v; }
    constexpr Vector3d& operator-=(const Vector3d& v) { return *this = *this - v; }
    bool operator==(const Vector3d&) const = default;
};

constexpr Vector3d operator*(double s, const Vector3d& v) {
    return v * s;
}

/// A direction. Any vector converts to its direction; the zero vector gives +Z.
struct UnitVector3d : Vector3d {
    constexpr UnitVector3d() : Vector3d{0, 0, 1} {}
    UnitVector3d(const Vector3d& v);
    UnitVector3d(double x, double y, double z) : UnitVector3d(Vector3d{x, y, z}) {}

    using Vector3d::operator-;
    constexpr UnitVector3d operator-() const { return {Exact{}, -x, -y, -z}; }
    /// A direction at right angles: the horizontal one, or +X for a vertical direction.
    UnitVector3d perpendicular() const;
    /// Whether it runs along or against the other.
    bool isParallelTo(const UnitVector3d& v) const { return cross(v).isNull(); }

    static const UnitVector3d kX, kY, kZ;

private:
    struct Exact {};
    constexpr UnitVector3d(Exact, double x, double y, double z) : Vector3d{x, y, z} {}
};

inline constexpr UnitVector3d UnitVector3d::kX{Exact{}, 1, 0, 0};
inline constexpr UnitVector3d UnitVector3d::kY{Exact{}, 0, 1, 0};
inline constexpr UnitVector3d UnitVector3d::kZ{Exact{}, 0, 0, 1};

/// A position in feet. `==` is exact; `isEqual` allows for the tolerance.
struct Point3d {
    double x = 0, y = 0, z = 0;

    constexpr Vector3d asVector() const { return {x, y, z}; }
    double distanceTo(const Point3d& p) const { return (*this - p).length(); }
    constexpr bool isEqual(const Point3d& p, double tolerance = kTolerance) const {
        return (*this - p).lengthSquared() <= tolerance * tolerance;
    }
    bool isFinite() const { return asVector().isFinite(); }

    constexpr double operator[](int axis) const { return asVector()[axis]; }
    constexpr Point3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Point3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vector3d operator-(const Point3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    constexpr Point3d& operator+=(const Vector3d& v) { return *this = *this + v; }
    bool operator==(const Point3d&) const = default;

    /// The origin.
    static const Point3d kNull;
};

inline constexpr Point3d Point3d::kNull{};

/// The point a fraction `t` of the way from `a` to `b`.
constexpr Point3d Lerp(const Point3d& a, const Point3d& b, double t) {
    return a + (b - a) * t;
}

// In JSON each is an array of its coordinates.
void to_json(json& j, const Vector2d& v);
void from_json(const json& j, Vector2d& v);
void to_json(json& j, const Point2d& p);
void from_json(const json& j, Point2d& p);
void to_json(json& j, const Vector3d& v);
void from_json(const json& j, Vector3d& v);
void from_json(const json& j, UnitVector3d& v);
void to_json(json& j, const Point3d& p);
void from_json(const json& j, Point3d& p);

} // namespace Gryph
