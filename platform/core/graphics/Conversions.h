/*
 * Converts colours, points, vectors, transforms and bounds by copying their components, and keeps
 * no state.
 */
#pragma once

// Between the kernel's values and the renderer's.

#include "glint/Bounds.h"
#include "glint/Color.h"
#include "gryph/Color.h"
#include "gryph/math/Transf3d.h"

namespace Velmo {

inline GN::Color ToGlint(const Gryph::Color& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

inline glm::dvec3 ToGlint(const Gryph::Point3d& p) {
    return {p.x, p.y, p.z};
}

inline glm::dvec3 ToGlint(const Gryph::Vector3d& v) {
    return {v.x, v.y, v.z};
}

inline glm::dmat4 ToGlint(const Gryph::Transf3d& t) {
    // The source lists its values row by row and glm takes columns, so the translation in v[3],
    // v[7] and v[11] comes last.
    const auto& v = t.values;
    return {v[0], v[4], v[8], v[12], v[1], v[5], v[9], v[13], v[2], v[6], v[10], v[14], v[3], v[7], v[11], v[15]};
}

inline Gryph::Point3d ToGryph(const glm::dvec3& p) {
    return {p.x, p.y, p.z};
}

inline Gryph::Interval3d ToGryph(const GN::Bounds& bounds) {
    // Empty bounds become a default interval, and their corners are not read.
    return bounds.IsEmpty() ? Gryph::Interval3d{} : Gryph::Interval3d{ToGryph(bounds.min), ToGryph(bounds.max)};
}

} // namespace Velmo
