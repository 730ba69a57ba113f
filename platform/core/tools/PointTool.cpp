/*
 * Turns pointer events into snapped points and clicks for the tools built on it. Each move, press
 * or counted release goes through `Snap`, which lets the tool thin out the surroundings, asks what
 * the point is held to, and replaces `cursor`. `OnClick` then reads `cursor` and usually calls
 * `AddPoint`.
 */
#include "core/tools/PointTool.h"

#include "core/app/Settings.h"
#include "core/cameras/Cameras.h"
#include "core/graphics/Graphics.h"
#include "core/tools/Picker.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolMessages.h"
#include "gryph/inference/InferenceEngine.h"

#include <tuple>

using namespace Gryph;

namespace Velmo {
namespace {

/// How long the pointer stays on something before directions are inferred from it.
constexpr float kRestSeconds = 0.3f;
/// In a view more level than this, such as an elevation, the work plane cannot be drawn on.
constexpr double kEdgeOnCosine = 0.05;

Transf3d WorkingAxes() {
    return InferenceEngine::inst().GetLCS(true);
}

} // namespace

void PointTool::Snap(const PointerEvent& event) {
    Surroundings surroundings = Picker::LookAround(event.position);
    Survey(surroundings);

    // Shift catches the guide that the cursor was on before this event, so this must come before
    // `cursor` is replaced.
    if (!HasModifier(event.modifiers, KeyboardModifier::Shift))
        heldGuide.reset();
    else if (!heldGuide && cursor.kind == SnapKind::Guide)
        heldGuide = cursor.guides.front();

    SnapRequest request = GetSnapRequest();
    if (heldGuide)
        request.line = heldGuide->line;
    if (GetSnap())
        request.gridStep = Graphics::GetGridMinorScale();

    const InputPoint before = std::exchange(cursor, InferenceEngine::inst().Find(surroundings, request));
    if (heldGuide)
        cursor.guides = {*heldGuide};
    // The rest starts anew when the source of the snap changes, not whenever the pointer moves.
    if (!cursor.source.isEqual(before.source))
        secondsAtRest = 0;
    hasCursor = true;
    OnHover();
    kInputPointChanged.Broadcast(std::make_shared<InputPoint>(cursor));
}

ToolStep PointTool::OnMove(const PointerEvent& event) {
    Snap(event);
    return ToolStep::Continue;
}

ToolStep PointTool::OnPress(const PointerEvent& event) {
    Snap(event);
    // This is read before `OnClick`, which may add the first point. The press that starts the tool
    // thus lets a drag's release place the second point, while a later press has already clicked
    // and its release does nothing.
    awaitsRelease = !IsUnderWay() || ClicksOnRelease();
    return ClicksOnRelease() ? ToolStep::Continue : OnClick();
}

ToolStep PointTool::OnRelease(const PointerEvent& event) {
    if (!std::exchange(awaitsRelease, false) || !(ClicksOnRelease() || (event.dragged && IsUnderWay())))
        return ToolStep::Continue;
    Snap(event);
    return OnClick();
}

void PointTool::OnTick(float seconds) {
    // Fires once per rest: going from 0.29 to 0.31 seconds does, and the next tick finds
    // `wasResting` set.
    const bool wasResting = secondsAtRest >= kRestSeconds;
    secondsAtRest += seconds;
    if (hasCursor && !wasResting && secondsAtRest >= kRestSeconds) {
        InferenceEngine::inst().GetInputPointFinder().Rest();
        ToolManager::Instance().Refresh();
    }
}

// The function holds copies of the state but also `this`, so it must not be called after the tool
// is gone.
std::function<void()> PointTool::Keep() {
    return [this, kept = std::tuple(points, firstPoint, plane, cursor)] {
        std::tie(points, firstPoint, plane, cursor) = kept;
        awaitsRelease = false;
        OnHover();
    };
}

// The cursor keeps its position, so the preview goes on at once. `firstPoint` and `plane` stay
// until the next first point overwrites them.
void PointTool::Reset() {
    points.clear();
    heldGuide.reset();
    cursor.guides.clear();
    cursor.kind = SnapKind::Free;
    cursor.source = cursor.position;
    awaitsRelease = false;
}

void PointTool::DrawPreview(Graphics::Overlay& overlay) const {
    if (!hasCursor)
        return;
    Draw(overlay);
    Preview::DrawSnap(overlay, cursor);
}

SnapRequest PointTool::GetSnapRequest() const {
    return points.empty() ? SnapRequest{} : SnapRequest{.anchor = points.back()};
}

bool PointTool::AddPoint() {
    if (points.empty()) {
        firstPoint = cursor;
        plane = GetPlaneAt(cursor);
    } else if (points.back().isEqual(cursor.position)) {
        return false;
    }
    points.push_back(cursor.position);
    // The guides led to the point just taken and say nothing about the next one.
    heldGuide.reset();
    cursor.guides.clear();
    if (cursor.kind == SnapKind::Guide)
        cursor.kind = SnapKind::Free;
    return true;
}

ToolStep PointTool::ClickAt(const Point3d& position) {
    cursor.position = cursor.source = position;
    cursor.kind = SnapKind::Free;
    awaitsRelease = false;
    OnHover();
    return OnClick();
}

// From (0, 0, 0) with the cursor at (3, 4, 0), a distance of 10 clicks at (6, 8, 0).
ToolStep PointTool::ClickAtDistance(const Point3d& from, double distance) {
    const Vector3d towards = cursor.position - from;
    return ClickAt(from + (towards.isNull() ? GetFrame(from, plane.normal).axis(0) : towards.normalized()) * distance);
}

std::vector<Dimension> PointTool::GetLengthToCursor() const {
    if (points.empty())
        return {};
    return {Dimension::Length(points.back(), cursor.position)};
}

Plane PointTool::GetPlaneAt(const InputPoint& point) {
    const UnitVector3d up = WorkingAxes().axis(2);
    // Near zero means that the camera looks within about three degrees of level, where the work
    // plane shrinks to a line.
    const double lookingUp = up.dot(Cameras::GetCamera().Forward());
    if (point.IsInsideFace() || std::abs(lookingUp) < kEdgeOnCosine)
        return point.plane;
    return Plane::through(point.position, up);
}

Transf3d PointTool::GetFrame(const Point3d& origin, const UnitVector3d& normal) {
    // The product is level, and null on a floor. For a wall facing (1, 0, 0) with Z up, x is (0,
    // 1, 0) and y points straight up.
    const Vector3d level = WorkingAxes().axis(2).cross(normal);
    const UnitVector3d x = level.isNull() ? WorkingAxes().axis(0) : level;
    return Transf3d::frame(origin, x, normal.cross(x), normal);
}

} // namespace Velmo
