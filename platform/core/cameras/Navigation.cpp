#include "core/cameras/Navigation.h"

#include "core/cameras/Cameras.h"
#include "core/graphics/Graphics.h"
#include "gryph/math/Transf3d.h"

#include <algorithm>
#include <numbers>

namespace Velmo::Navigation {
namespace {

using Gryph::Point3d;
using Gryph::Transf3d;
using Gryph::UnitVector3d;

constexpr double kRightAngle = std::numbers::pi / 2;
/// Radians for a drag as long as the view is high.
constexpr double kOrbitRate = std::numbers::pi;
constexpr double kNearest = 0.02;
constexpr double kFarthest = 1e7;
/// The ground counts as near up to this many times the distance of the camera's target.
constexpr double kGroundReach = 3;

double Aspect() {
    return static_cast<double>(Graphics::GetScreenWidth()) / Graphics::GetScreenHeight();
}

void Move(const Transf3d& transform) {
    Camera camera = Cameras::GetCamera();
    camera.up = transform * camera.Upward();
    camera.position = transform * camera.position;
    camera.target = transform * camera.target;
    Cameras::SetCamera(camera);
}

/// Turns the line of sight to the right and downwards by `rate` radians for each height of the view dragged.
void Turn(const Point3d& pivot, const Gryph::Vector2d& drag, double rate) {
    const Camera& camera = Cameras::GetCamera();
    const double pitch = std::clamp(camera.Pitch() - drag.y * rate, -kRightAngle, kRightAngle);
    Move(Transf3d::rotation({pivot, UnitVector3d::kZ}, -drag.x * Aspect() * rate) *
         Transf3d::rotation({pivot, camera.Right()}, pitch - camera.Pitch()));
}

} // namespace

void Orbit(const Point3d& pivot, const Gryph::Vector2d& drag) {
    Turn(pivot, drag, kOrbitRate);
}

void Swivel(const Gryph::Vector2d& drag) {
    const Camera& camera = Cameras::GetCamera();
    Turn(camera.position, drag, camera.ViewHeight() / camera.Distance());
}

void Pan(const Point3d& anchor, const Gryph::Vector2d& drag) {
    const Gryph::Point2d corner{0, 0};
    Move(Transf3d::translation(Cameras::ScreenToWorld(corner, anchor) - Cameras::ScreenToWorld(corner + drag, anchor)));
}

void Zoom(const Point3d& point, double factor) {
    if (!(factor > 0) || !Cameras::IsInFront(point))
        return;
    Camera camera = Cameras::GetCamera();
    const Gryph::Vector3d forward = camera.Forward();
    // In perspective the target moves to the depth of the point, so that the grid suits what is being looked at.
    const double distance =
        camera.projection == ProjectionType::Perspective ? (point - camera.position).dot(forward) : camera.Distance();
    const double wanted = std::clamp(distance / factor, std::min(kNearest, distance), std::max(kFarthest, distance));
    camera.position = Lerp(point, camera.position, wanted / distance);
    camera.target = camera.position + forward * wanted;
    Cameras::SetCamera(camera);
}

void Fly(double forward, double right, double up) {
    const Camera& camera = Cameras::GetCamera();
    Move(Transf3d::translation(camera.Forward() * forward + camera.Right() * right + UnitVector3d::kZ * up));
}

Point3d GetFallbackPivot(const Gryph::Point2d& screen) {
    const Camera& camera = Cameras::GetCamera();
    const std::optional<Point3d> ground = Gryph::Plane{}.intersect(Cameras::GetPickRay(screen));
    if (ground && Cameras::IsInFront(*ground) && ground->distanceTo(camera.position) < kGroundReach * camera.Distance())
        return *ground;
    return Cameras::ScreenToWorld(screen, camera.target);
}

} // namespace Velmo::Navigation
