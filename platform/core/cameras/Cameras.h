#pragma once

#include "core/cameras/Camera.h"
#include "core/messages/Message.h"
#include "gryph/math/Plane.h"

namespace Velmo {

struct Area;

extern const Message<Camera> kCameraChanged;
extern const Message<> kCameraProjectionTypeChanged;

/// The camera of the 3D view. Screen positions are fractions of the view from its top left.
namespace Cameras {

const Camera& GetCamera();
/// Ends a running animation. A camera that is not valid is ignored.
void SetCamera(const Camera& camera);

/// Glides to the camera on the timer's ticks; jumps there when no view is shown.
void AnimateTo(const Camera& camera, double seconds = 0.35);
bool IsAnimating();
/// Where the running animation ends; the current camera when there is none.
const Camera& GetDestination();

ProjectionType GetProjectionType();
void SetProjectionType(ProjectionType type);

/// The line of sight through a screen position. It starts in front of all that can be seen.
Gryph::Line3d GetPickRay(const Gryph::Point2d& screen);

/// Meaningful only for points that IsInFront accepts.
Gryph::Point2d WorldToScreen(const Gryph::Point3d& point);
bool IsInFront(const Gryph::Point3d& point);

/// The current camera's mapping of the world to screen positions, as WorldToScreen and IsInFront give it, taken once
/// for projecting many points.
class Projection {
public:
    Projection();

    /// Meaningful only for points that IsInFront accepts.
    Gryph::Point2d ToScreen(const Gryph::Point3d& point) const;
    bool IsInFront(const Gryph::Point3d& point) const;

private:
    double DepthOf(const Gryph::Point3d& point) const { return (point - position).dot(forward); }

    Gryph::Point3d position;
    Gryph::Vector3d forward, right, upward;
    /// The picture's height in feet at the camera's distance; at every depth when orthographic.
    double height;
    double distance;
    double widthPerHeight;
    bool orthographic;
};

/// The point under a screen position that is as far along the line of sight as `reference`.
Gryph::Point3d ScreenToWorld(const Gryph::Point2d& screen, const Gryph::Point3d& reference);

/// The length in feet that one logical pixel covers at a point.
double GetPixelSize(const Gryph::Point3d& point);

/// The distance in logical pixels between two screen positions.
double PixelDistance(const Gryph::Point2d& a, const Gryph::Point2d& b);

Area GetArea();

} // namespace Cameras
} // namespace Velmo
