#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <limits>

namespace GN {

/// An axis-aligned box, empty until a point is added.
struct Bounds {
    glm::dvec3 min{std::numeric_limits<double>::max()};
    glm::dvec3 max{std::numeric_limits<double>::lowest()};

    bool IsEmpty() const { return min.x > max.x; }
    void Add(const glm::dvec3& point);
    void Add(const Bounds& other);

    glm::dvec3 Center() const { return (min + max) * 0.5; }
    /// Half the diagonal.
    double Radius() const;
    /// Corner i has the larger x when bit 0 of i is set, y for bit 1 and z for bit 2.
    std::array<glm::dvec3, 8> Corners() const;
    /// The box around this one after an affine transform.
    Bounds Transformed(const glm::dmat4& transform) const;
    bool Contains(const glm::dvec3& point, double margin) const;
    /// The least and greatest value of dot(plane, (point, 1)) over the box.
    glm::dvec2 Extent(const glm::dvec4& plane) const;

    bool operator==(const Bounds&) const = default;
};

} // namespace GN
