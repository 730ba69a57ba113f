/*
 * Grows, measures and transforms axis-aligned boxes, mostly by working from the centre and half
 * the size instead of visiting all eight corners.
 */
#include "glint/Bounds.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

namespace GN {

void Bounds::Add(const glm::dvec3& point) {
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

void Bounds::Add(const Bounds& other) {
    // An empty box holds inverted extreme values, and adding those as points would stretch this
    // one over the whole range.
    if (other.IsEmpty())
        return;
    Add(other.min);
    Add(other.max);
}

double Bounds::Radius() const {
    return IsEmpty() ? 0 : glm::distance(min, max) / 2;
}

std::array<glm::dvec3, 8> Bounds::Corners() const {
    std::array<glm::dvec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    return corners;
}

Bounds Bounds::Transformed(const glm::dmat4& transform) const {
    if (IsEmpty())
        return {};
    const glm::dvec3 center = transform * glm::dvec4(Center(), 1);
    glm::dvec3 reach(0);
    // Absolute values make each axis add its full half size: a quarter turn about z swaps the half
    // sizes in x and y.
    for (int axis = 0; axis < 3; ++axis)
        reach += glm::abs(glm::dvec3(transform[axis])) * ((max[axis] - min[axis]) / 2);
    return {center - reach, center + reach};
}

bool Bounds::Contains(const glm::dvec3& point, double margin) const {
    return glm::all(glm::greaterThanEqual(point + margin, min)) && glm::all(glm::lessThanEqual(point - margin, max));
}

glm::dvec2 Bounds::Extent(const glm::dvec4& plane) const {
    const glm::dvec3 normal(plane);
    const double middle = glm::dot(normal, Center()) + plane.w;
    // For plane (0, 0, 1, -5) and z from 0 to 2, the middle is -4 and the reach 1, giving -5 to
    // -3.
    const double reach = glm::dot(glm::abs(normal), max - min) / 2;
    return {middle - reach, middle + reach};
}

} // namespace GN
