#pragma once

#include "gryph/Json.h"
#include "gryph/math/Vector.h"

namespace Velmo {

enum class ProjectionType { Perspective = 0, Orthographic = 1 };

/// A point of view, as scenes capture it. An orthographic camera shows what the perspective one shows at its target.
struct Camera {
    Gryph::Point3d position{0, -10, 0};
    Gryph::Point3d target{0, 0, 0};
    Gryph::Vector3d up{0, 0, 1}; ///< Need not be at right angles to the line of sight, but must not lie along it.
    double fieldOfView = 45;     ///< Vertical, in degrees.
    ProjectionType projection = ProjectionType::Perspective;

    /// Unit vectors: along the line of sight, to the right of the picture and towards its top.
    Gryph::Vector3d Forward() const;
    Gryph::Vector3d Right() const;
    Gryph::Vector3d Upward() const;

    double Distance() const;
    /// Radians above the horizon.
    double Pitch() const;
    /// The height of the picture at the target, in feet.
    double ViewHeight() const;
    /// Whether it is finite, looks somewhere and has a usable field of view.
    bool IsValid() const;

    bool operator==(const Camera&) const = default;
};

/// The camera a fraction `t` of the way from one to the other: it swings around the moving target and stays level.
Camera Interpolate(const Camera& from, const Camera& to, double t);

void to_json(json& out, const Camera& camera);
/// Throws std::invalid_argument for a camera that is not valid.
void from_json(const json& in, Camera& camera);

} // namespace Velmo
