/*
 * Derives a camera's directions, angles and view size from its position, target and up vector,
 * blends two cameras and converts them to and from JSON. Interpolate blends heading, pitch and
 * distance around a moving target, so the camera swings round and does not cut straight across.
 * The directions need a camera that passes IsValid, which from_json checks.
 */
#include "core/cameras/Camera.h"

#include <numbers>
#include <stdexcept>

namespace Velmo {
namespace {

using Gryph::Vector3d;

constexpr double kNarrowestField = 0.5;
constexpr double kWidestField = 170;

/// The compass direction of the picture's right side, which is defined even when looking straight down.
double Heading(const Camera& camera) {
    const Vector3d right = camera.Right();
    return std::atan2(right.y, right.x);
}

} // namespace

Vector3d Camera::Forward() const {
    return (target - position).normalized();
}

Vector3d Camera::Right() const {
    return Forward().cross(up).normalized();
}

Vector3d Camera::Upward() const {
    // Both factors are unit vectors at right angles, so the result has unit length even when `up`
    // is tilted against the view.
    return Right().cross(Forward());
}

double Camera::Distance() const {
    return position.distanceTo(target);
}

double Camera::Pitch() const {
    const Vector3d forward = Forward();
    return std::atan2(forward.z, std::hypot(forward.x, forward.y));
}

double Camera::ViewHeight() const {
    // Dividing by 360 converts to radians and halves the angle at once: 90 degrees at distance 10
    // gives 2 × 10 × tan(45°) = 20.
    return 2 * Distance() * std::tan(fieldOfView * std::numbers::pi / 360);
}

bool Camera::IsValid() const {
    return std::isfinite(Distance()) && up.isFinite() && !(target - position).isNull() &&
           !Forward().cross(up).isNull() && fieldOfView >= kNarrowestField && fieldOfView <= kWidestField &&
           (projection == ProjectionType::Perspective || projection == ProjectionType::Orthographic);
}

Camera Interpolate(const Camera& from, const Camera& to, double t) {
    // The ends are returned unchanged, because the blend below keeps the right side level and
    // would lose a roll.
    if (t <= 0 || t >= 1)
        return t <= 0 ? from : to;
    // The remainder takes the shorter way round: from 170° to -170° the difference of -340°
    // becomes 20°, so halfway is 180°.
    const double heading = Heading(from) + t * std::remainder(Heading(to) - Heading(from), 2 * std::numbers::pi);
    const double pitch = std::lerp(from.Pitch(), to.Pitch(), t);
    const Vector3d right{std::cos(heading), std::sin(heading), 0};
    const Vector3d forward{-right.y * std::cos(pitch), right.x * std::cos(pitch), std::sin(pitch)};

    // What cannot be blended, such as the projection, switches at the middle.
    Camera camera = t < 0.5 ? from : to;
    camera.target = Lerp(from.target, to.target, t);
    camera.position = camera.target - forward * std::lerp(from.Distance(), to.Distance(), t);
    camera.up = right.cross(forward);
    camera.fieldOfView = std::lerp(from.fieldOfView, to.fieldOfView, t);
    return camera;
}

void to_json(json& out, const Camera& camera) {
    out = {{"position", camera.position},
           {"target", camera.target},
           {"up", camera.up},
           {"fieldOfView", camera.fieldOfView},
           {"projection", camera.projection}};
}

void from_json(const json& in, Camera& camera) {
    const Camera defaults;
    const Camera read{in.at("position"), in.at("target"), in.value("up", defaults.up),
                      in.value("fieldOfView", defaults.fieldOfView), in.value("projection", defaults.projection)};
    if (!read.IsValid())
        throw std::invalid_argument("The camera is not valid.");
    // Assigned only after the check, so input that throws leaves the caller's camera as it was.
    camera = read;
}

} // namespace Velmo
