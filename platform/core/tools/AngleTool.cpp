/*
 * Turns two clicks and the pointer's travel into a signed angle about the plane's normal. OnClick
 * collects the centre and then the start, after which OnHover winds `angle` on with each move, or
 * OnDimension sets it from a typed value. The points, the plane and the cursor are the base
 * class's state, and only `angle` is added here.
 */
#include "core/tools/AngleTool.h"

#include "core/cameras/Cameras.h"
#include "core/tools/Preview.h"
#include "gryph/operations/Curves.h"

#include <numbers>

using namespace Gryph;

namespace Velmo {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int kDetents = 24;
// 1.5° either side of a multiple of 15°.
constexpr double kDetentReach = kFullTurn / 240;
constexpr double kProtractorPixels = 60;

void DrawProtractor(Graphics::Overlay& overlay, const Point3d& center, const Transf3d& frame) {
    const double radius = Cameras::GetPixelSize(center) * kProtractorPixels;
    const Graphics::LineStyle style{Preview::kFaint, 1, false, Graphics::Space::WorldOnTop};
    overlay.AddPolyline(CirclePoints(center, frame.axis(2), frame.axis(0), radius, 2 * kDetents), style, true);
    for (const Point3d& tick : CirclePoints(center, frame.axis(2), frame.axis(0), radius, kDetents))
        overlay.AddLine(Lerp(center, tick, 0.88), tick, style);
}

} // namespace

std::vector<Dimension> AngleTool::GetDimensions() const {
    if (points.empty())
        return {};
    const Point3d label = IsTurning() ? Transf3d::rotation(GetAxis(), angle / 2) * points[1] : cursor.position;
    return {{DimensionType::Angle, std::abs(angle), points.front(), label}};
}

ToolStep AngleTool::OnDimension(size_t, double value) {
    // With only the centre placed, the frame's first axis gives the start, one unit away, so that
    // a typed angle has something to turn from.
    if (!IsTurning())
        points.push_back(points.front() + GetFrame(points.front(), plane.normal).axis(0));
    // While the pointer has gone the negative way, a typed 30° becomes -30°; 400° is held to 360°.
    angle = std::clamp(angle < 0 ? -value : value, -kFullTurn, kFullTurn);
    return ToolStep::Commit;
}

std::function<void()> AngleTool::Keep() {
    // The angle winds on from where it was, so the pointer alone cannot give it back.
    return [this, base = PlanarTool::Keep(), kept = angle] {
        // The function returned holds a bare `this`, so it must not outlive the tool.
        base();
        angle = kept;
    };
}

void AngleTool::Reset() {
    PlanarTool::Reset();
    angle = 0;
}

SnapRequest AngleTool::GetSnapRequest() const {
    SnapRequest request = PlanarTool::GetSnapRequest();
    if (IsTurning())
        request.anchor = points.front();
    return request;
}

void AngleTool::OnHover() {
    // At the centre the pointer has no direction, so the last angle stands.
    if (!IsTurning() || cursor.position.isEqual(points.front()))
        return;
    const Vector3d start = points[1] - points[0];
    const Vector3d end = cursor.position - points[0];
    const double shortest = std::atan2(start.cross(end).dot(plane.normal), start.dot(end));
    // atan2 knows only the half turn either way, so the nearest equivalent to the last angle is
    // taken: from 170°, a pointer at 190° reads as -170°, the remainder of -340° is 20°, and the
    // angle becomes 190°.
    angle = std::clamp(angle + std::remainder(shortest - angle, kFullTurn), -kFullTurn, kFullTurn);

    const double offDetent = std::remainder(angle, kFullTurn / kDetents);
    // Kinds from Guide on keep their exact angle. Otherwise 44° is 1° short of 45° and moves onto
    // it; the next hover measures from the pointer again, so these shifts do not add up.
    if (cursor.kind < SnapKind::Guide && std::abs(offDetent) < kDetentReach)
        angle -= offDetent;
}

ToolStep AngleTool::OnClick() {
    if (IsTurning())
        return std::abs(angle) > kTolerance ? ToolStep::Commit : ToolStep::Continue;
    AddPoint();
    return ToolStep::Continue;
}

void AngleTool::Draw(Graphics::Overlay& overlay) const {
    const Point3d center = points.empty() ? cursor.position : points.front();
    const UnitVector3d normal = points.empty() ? GetPlaneAt(cursor).normal : plane.normal;
    if (!IsTurning()) {
        DrawProtractor(overlay, center, GetFrame(center, normal));
        Preview::DrawRubberBand(overlay, center, cursor);
        return;
    }
    const UnitVector3d start = points[1] - center;
    // The start is the frame's first axis, so the ticks fall on the detents counted from it.
    DrawProtractor(overlay, center, Transf3d::frame(center, start, normal.cross(start), normal));
    Preview::DrawAngle(overlay, center, normal, start, angle);
    overlay.AddPolyline({points[1], center, Transf3d::rotation(GetAxis(), angle) * points[1]}, Preview::kConstruction);
}

} // namespace Velmo
