/*
 * Holds the current camera of the 3D view and maps between screen fractions and points in the
 * world. Show alone replaces the camera and broadcasts what changed; SetCamera reaches it at once,
 * AnimateTo by way of Tick, which shows the stored animation step by step. The mapping functions
 * read the current camera on each call, while a Projection keeps what it read when it was made.
 * GetArea hands out the hooks that reset, save, load and advance all this.
 */
#include "core/cameras/Cameras.h"

#include "core/app/Area.h"
#include "core/cameras/View.h"
#include "core/graphics/Graphics.h"
#include "gryph/journal/JournalCall.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kCameraChanged);
VELMO_DEFINE_MESSAGE(kCameraProjectionTypeChanged);

namespace Cameras {
namespace {

using Gryph::Point2d;
using Gryph::Point3d;
using Gryph::Vector3d;

// The duration is above zero, as AnimateTo checks, because Tick divides by it.
struct Animation {
    Camera from;
    Camera to;
    double duration;
    double elapsed = 0;
};

Camera current = View::GetHomeCamera();
std::optional<Animation> animation;
// Set when a loaded entry is applied and cleared by Reset, so that FrameModelWithoutCamera leaves
// a camera from the file alone.
bool fileHadCamera = false;

// The new camera is in place before either message goes out, so a receiver that calls GetCamera
// gets it. An equal camera sends nothing.
void Show(const Camera& camera) {
    const Camera old = std::exchange(current, camera);
    if (old.projection != current.projection)
        kCameraProjectionTypeChanged.Broadcast();
    if (old != current)
        kCameraChanged.Broadcast(current);
}

void Tick(float seconds) {
    if (!animation)
        return;
    animation->elapsed += seconds;
    const double t = std::min(animation->elapsed / animation->duration, 1.0);
    // Eases in and out: a quarter of the time gives 0.0625 * 2.5, about 0.16 of the way, and half
    // the time gives half.
    const Camera camera = Interpolate(animation->from, animation->to, t * t * (3 - 2 * t));
    // Ended before Show, so that receivers find IsAnimating false and an animation that one of
    // them starts is kept.
    if (t == 1)
        animation.reset();
    Show(camera);
}

void Reset() {
    fileHadCamera = false;
    SetCamera(View::GetHomeCamera());
}

std::function<void()> Load(const json& entry) {
    // The entry is read here, so a camera that is not valid throws before the returned function
    // changes anything.
    return [camera = entry.get<Camera>()] {
        fileHadCamera = true;
        SetCamera(camera);
    };
}

void FrameModelWithoutCamera() {
    if (!fileHadCamera && Graphics::IsOnScreen())
        View::FitToModel(true, false);
}

bool IsOrthographic() {
    return current.projection == ProjectionType::Orthographic;
}

double DepthOf(const Point3d& point) {
    return (point - current.position).dot(current.Forward());
}

/// The width and height of the picture at a depth, in feet.
Gryph::Vector2d ViewSizeAt(double depth) {
    // In perspective the picture grows with depth: 8 feet high at a distance of 10 is 16 at a
    // depth of 20, but still 8 when orthographic.
    const double height = current.ViewHeight() * (IsOrthographic() ? 1 : depth / current.Distance());
    return {height * Graphics::GetScreenWidth() / Graphics::GetScreenHeight(), height};
}

Point3d PointAt(const Point2d& screen, double depth) {
    const Gryph::Vector2d size = ViewSizeAt(depth);
    return current.position + current.Forward() * depth + current.Right() * ((screen.x - 0.5) * size.x) +
           current.Upward() * ((0.5 - screen.y) * size.y);
}

} // namespace

const Camera& GetCamera() {
    return current;
}

void SetCamera(const Camera& camera) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoCameraUpdated, "Velmo.Cameras.SetCamera", camera);
    if (!camera.IsValid())
        return;
    const Camera wanted = camera; // It may be the animation's own.
    animation.reset();
    Show(wanted);
}

void AnimateTo(const Camera& camera, double seconds) {
    if (seconds > 0 && camera.IsValid() && Graphics::IsOnScreen())
        animation = Animation{current, camera, seconds};
    else
        SetCamera(camera);
}

bool IsAnimating() {
    return animation.has_value();
}

const Camera& GetDestination() {
    return animation ? animation->to : current;
}

ProjectionType GetProjectionType() {
    return current.projection;
}

void SetProjectionType(ProjectionType type) {
    // Starts from the destination, so a switch in mid-glide jumps to its end rather than stopping
    // halfway.
    Camera camera = GetDestination();
    camera.projection = type;
    SetCamera(camera);
}

Gryph::Line3d GetPickRay(const Point2d& screen) {
    if (!IsOrthographic())
        return {current.position, PointAt(screen, current.Distance()) - current.position};
    // An orthographic view also shows what is behind the camera.
    double depth = 0;
    // A full diagonal before the middle is ahead of every corner. With the middle at depth 50 and
    // a diagonal of 200 this gives -150, and a view height of 10 then starts the ray at -190.
    if (const Gryph::Interval3d bounds = Graphics::GetModelBounds(); !bounds.isNull())
        depth = std::min(depth, DepthOf(bounds.mid()) - bounds.size().length());
    return {PointAt(screen, depth - current.ViewHeight() * 4), current.Forward()};
}

Point2d WorldToScreen(const Point3d& point) {
    return Projection().ToScreen(point);
}

bool IsInFront(const Point3d& point) {
    return Projection().IsInFront(point);
}

Projection::Projection()
    : position(current.position), forward(current.Forward()), right(current.Right()), upward(current.Upward()),
      height(current.ViewHeight()), distance(current.Distance()),
      widthPerHeight(static_cast<double>(Graphics::GetScreenWidth()) / Graphics::GetScreenHeight()),
      orthographic(IsOrthographic()) {}

Point2d Projection::ToScreen(const Point3d& point) const {
    const Vector3d offset = point - position;
    // The lower limit keeps the divisor above zero for points level with the camera or behind it.
    const double sizeY = orthographic ? height : height * std::max(DepthOf(point), Gryph::kTolerance) / distance;
    return {0.5 + offset.dot(right) / (sizeY * widthPerHeight), 0.5 - offset.dot(upward) / sizeY};
}

bool Projection::IsInFront(const Point3d& point) const {
    return orthographic || DepthOf(point) > Gryph::kTolerance;
}

Point3d ScreenToWorld(const Point2d& screen, const Point3d& reference) {
    return PointAt(screen, DepthOf(reference));
}

double GetPixelSize(const Point3d& point) {
    return ViewSizeAt(std::max(std::abs(DepthOf(point)), Gryph::kTolerance)).y / Graphics::GetScreenHeight();
}

double PixelDistance(const Point2d& a, const Point2d& b) {
    return std::hypot((a.x - b.x) * Graphics::GetScreenWidth(), (a.y - b.y) * Graphics::GetScreenHeight());
}

// Saves the destination, so that a file written in mid-glide holds the camera where the glide
// ends.
Area GetArea() {
    return {.name = "camera",
            .initialize = View::RegisterCommands,
            .reset = Reset,
            .save = [] { return json(GetDestination()); },
            .load = Load,
            .loaded = FrameModelWithoutCamera,
            .tick = Tick};
}

} // namespace Cameras
} // namespace Velmo
