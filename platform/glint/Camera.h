#pragma once

#include <glm/vec3.hpp>

namespace GN {

/// The point of view of a scene. An orthographic camera shows what the perspective one shows at its target.
struct Camera {
    glm::dvec3 eye{0, -10, 0};
    glm::dvec3 target{0, 0, 0};
    glm::dvec3 up{0, 0, 1};
    double fieldOfView = 0.6; ///< Vertical, in radians.
    bool orthographic = false;

    bool operator==(const Camera&) const = default;
};

} // namespace GN
