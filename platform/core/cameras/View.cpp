/*
 * Works out cameras for named views, the home view, zooming to fit and looking straight at a face.
 * Turned sets the direction and Fitted then the target and distance; both work on copies, and the
 * result goes to Cameras, which jumps or glides to it. Most callers start from the destination
 * rather than the current camera, so that a command given in mid-glide builds on where that glide
 * ends.
 */
#include "core/cameras/View.h"

#include "core/cameras/Cameras.h"
#include "core/commands/Commands.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/ObjectShapes.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <algorithm>

namespace Velmo::View {
namespace {

using Gryph::Interval3d;
using Gryph::Vector3d;

/// How much of the picture's width or height a fitted box fills.
constexpr double kFill = 0.85;
/// A point or a tiny object is framed as if it reached this far, in feet.
constexpr double kLeastReach = 0.05;

struct NamedView {
    ViewDirection direction;
    const char* command;
    Vector3d forward;
    Vector3d up;
};

// Straight up and down need an up vector other than z, which would lie along the line of sight.
// The two chosen here both keep x running to the right. The table must outlive the commands, as
// their handlers refer to its entries.
constexpr NamedView kNamedViews[] = {
    {ViewDirection::Top, kViewProjectionZNeg, {0, 0, -1}, {0, 1, 0}},
    {ViewDirection::Bottom, kViewProjectionZPos, {0, 0, 1}, {0, -1, 0}},
    {ViewDirection::Front, kViewProjectionYPos, {0, 1, 0}, {0, 0, 1}},
    {ViewDirection::Back, kViewProjectionYNeg, {0, -1, 0}, {0, 0, 1}},
    {ViewDirection::Left, kViewProjectionXPos, {1, 0, 0}, {0, 0, 1}},
    {ViewDirection::Right, kViewProjectionXNeg, {-1, 0, 0}, {0, 0, 1}},
};

// Keeps the target and the distance. `forward` must be a unit vector, or the distance would change
// with it.
Camera Turned(Camera camera, const Vector3d& forward, const Vector3d& up) {
    camera.position = camera.target - forward * camera.Distance();
    camera.up = up;
    return camera;
}

/// The camera moved, without turning, to where it shows the whole box; for no box, what a new model shows.
Camera Fitted(Camera camera, const Interval3d& box) {
    // Taken before the target and position change, as it follows from both.
    const Vector3d forward = camera.Forward();
    if (box.isNull()) {
        camera.target = GetHomeCamera().target;
        camera.position = camera.target - forward * GetHomeCamera().Distance();
        return camera;
    }
    // Feet from the middle of the picture to the edge of the filled part, for each foot of
    // distance. A field of view of 45 degrees gives 0.85 * tan(22.5 degrees), about 0.352.
    const double slopeUp = kFill * camera.ViewHeight() / camera.Distance() / 2;
    const double slopeAcross = slopeUp * Graphics::GetScreenWidth() / Graphics::GetScreenHeight();
    double distance = kLeastReach / slopeUp;
    for (const Gryph::Point3d& corner : box.corners()) {
        const Vector3d offset = corner - box.mid();
        // The distance at which this corner just fits. In perspective a corner nearer than the
        // middle needs more: 10 feet up and 5 feet nearer takes 10 / 0.352 + 5, about 33.4 feet.
        // In an orthographic view depth does not alter the size, so it is left out.
        const double needed = std::max(std::abs(offset.dot(camera.Right())) / slopeAcross,
                                       std::abs(offset.dot(camera.Upward())) / slopeUp);
        distance =
            std::max(distance, needed - (camera.projection == ProjectionType::Perspective ? offset.dot(forward) : 0));
    }
    camera.target = box.mid();
    camera.position = camera.target - forward * distance;
    return camera;
}

void AlignOrExplain() {
    if (!AlignWithSelectedFace())
        UI::ShowNotification(Tr("Select a face to align the camera with."), NotificationType::Information);
}

} // namespace

// Compares directions only, so a view that is rolled about its line of sight still counts as the
// named one.
ViewDirection GetViewDirection() {
    const Vector3d forward = Cameras::GetCamera().Forward();
    const auto view =
        std::ranges::find_if(kNamedViews, [&](const NamedView& v) { return (v.forward - forward).isNull(); });
    return view == std::end(kNamedViews) ? ViewDirection::None : view->direction;
}

// None is not in the table, so it leaves the camera as it is.
void SetViewDirection(ViewDirection direction) {
    const auto view = std::ranges::find(kNamedViews, direction, &NamedView::direction);
    if (view != std::end(kNamedViews))
        Cameras::AnimateTo(
            Fitted(Turned(Cameras::GetDestination(), view->forward, view->up), Graphics::GetModelBounds()));
}

Camera GetHomeCamera() {
    return {.position = {62, -78, 42}, .target = {8, 8, 8}};
}

void GoHome() {
    Camera camera = GetHomeCamera();
    // The home camera is a perspective one; this keeps the user's choice of projection.
    camera.projection = Cameras::GetDestination().projection;
    Cameras::AnimateTo(Fitted(camera, Graphics::GetModelBounds()));
}

void FitToModel(bool immediately, bool selectionOnly) {
    Interval3d box = selectionOnly ? Graphics::BoundsOf(Selection::Selected()) : Interval3d{};
    // Nothing selected, or nothing with an extent, falls back to the whole model, and Fitted deals
    // with an empty model.
    if (box.isNull())
        box = Graphics::GetModelBounds();
    const Camera camera = Fitted(Cameras::GetDestination(), box);
    if (immediately)
        Cameras::SetCamera(camera);
    else
        Cameras::AnimateTo(camera);
}

bool AlignWithSelectedFace() {
    // Selections that are not faces are passed over, so the first face counts even when it is not
    // selected first.
    for (const Gryph::GroupInstancePath& path : Selection::GetSelections()) {
        const Gryph::History& history = Gryph::CurrentModel().Get(path.GetFinalHistoryID());
        const auto* face = history.FindData<Gryph::FaceData>(path.GetFinalObjectID());
        if (!face)
            continue;
        const Camera& camera = Cameras::GetDestination();
        // The face's plane is in the coordinates of its history; the path's transform brings it
        // into the world, where the camera is.
        const Gryph::Plane plane = path.GetFinalHistoryTransform() * face->plane;
        // The camera stays on the side from which it sees the face.
        const bool seesFront = camera.projection == ProjectionType::Perspective
                                   ? plane.signedDistanceTo(camera.position) >= 0
                                   : plane.normal.dot(camera.Forward()) <= 0;
        const Gryph::UnitVector3d forward = seesFront ? -plane.normal : plane.normal;
        // For a vertical line of sight this gives the same up vectors as the table: +y when
        // looking down, -y when looking up.
        const Vector3d up =
            forward.isParallelTo(Gryph::UnitVector3d::kZ) ? Vector3d{0, -forward.z, 0} : Vector3d{0, 0, 1};
        Cameras::AnimateTo(Fitted(Turned(camera, forward, up), Graphics::BoundsOf({path})));
        return true;
    }
    return false;
}

void RegisterCommands() {
    for (const NamedView& view : kNamedViews)
        Commands::Register(view.command, [&view] { SetViewDirection(view.direction); });
    Commands::Register(kView3DHomeView, GoHome);
    Commands::Register(kViewZoomAll, [] { FitToModel(false, false); });
    Commands::Register(kViewZoomSelection, [] { FitToModel(false, true); });
    Commands::Register(kAlignCameraWithFace, AlignOrExplain);
    Commands::Register(kCameraPerspective, [] { Cameras::SetProjectionType(ProjectionType::Perspective); });
    Commands::Register(kCameraOrthographic, [] { Cameras::SetProjectionType(ProjectionType::Orthographic); });
}

} // namespace Velmo::View
