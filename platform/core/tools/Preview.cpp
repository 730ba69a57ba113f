/*
 * Draws what tools show while they work: regions, shaded ghosts, rubber bands, angles, values and
 * the snap marker. The functions keep no state and add their shapes to the overlay they are given.
 * `Triangulate` and `SweepSegment` only compute triangles, three points each, in the form that the
 * overlay and `DrawShaded` take.
 */
#include "core/tools/Preview.h"

#include "core/cameras/Cameras.h"
#include "gryph/inference/InferenceEngine.h"
#include "lingvel/I18N.h"

#include <numbers>

using namespace Gryph;

namespace Velmo::Preview {
namespace {

using Graphics::MarkerShape;
using Graphics::Space;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kInk{40, 44, 52, 255};
// For guides that follow other geometry and not an axis.
constexpr Color kRelated{200, 50, 190, 255};
constexpr double kSectorPixels = 60;

// An empty tip means that no label is drawn.
struct SnapLook {
    const char* tip;
    Color color;
    MarkerShape shape;
    float size;
};

/// In the order of `SnapKind`.
constexpr SnapLook kSnapLooks[] = {
    {"", kFaint, MarkerShape::Dot, 6},
    {TrNoop("On Grid"), kFaint, MarkerShape::Plus, 11},
    {TrNoop("On Face"), kAccent, MarkerShape::Diamond, 10},
    {"", kFaint, MarkerShape::Dot, 8},
    {TrNoop("On Edge"), {225, 70, 50, 255}, MarkerShape::Square, 9},
    {TrNoop("Intersection"), kInk, MarkerShape::Cross, 13},
    {TrNoop("Center"), {140, 70, 210, 255}, MarkerShape::Ring, 13},
    {TrNoop("Midpoint"), {0, 165, 190, 255}, MarkerShape::Triangle, 13},
    {TrNoop("Origin"), {230, 140, 0, 255}, MarkerShape::Ring, 13},
    {TrNoop("Endpoint"), {30, 165, 70, 255}, MarkerShape::Dot, 12},
};

/// In the order of `GuideKind`.
constexpr const char* kGuideTips[] = {TrNoop("Along X Axis"), TrNoop("Along Y Axis"),  TrNoop("Along Z Axis"),
                                      TrNoop("Parallel"),     TrNoop("Perpendicular"), TrNoop("Extension")};

// Relies on the three axes being the first guide kinds, in the order of `kAxisColors`.
Color ColorOf(const Guide& guide) {
    return guide.kind <= GuideKind::AxisZ ? kAxisColors[static_cast<size_t>(guide.kind)] : kRelated;
}

} // namespace

std::vector<Point3d> Triangulate(const Polygon& polygon) {
    std::vector<Point3d> triangles;
    const Vector3d area = AreaVector(polygon);
    // A polygon without area has no normal to triangulate about and gives no triangles.
    if (area.isNull())
        return triangles;
    // The triangulation numbers the corners through all rings in turn, so they are strung together
    // in that same order.
    std::vector<Point3d> corners;
    for (const Ring& ring : polygon)
        corners.insert(corners.end(), ring.begin(), ring.end());
    for (const uint32_t index : TriangulatePolygon(polygon, area.normalized()))
        triangles.push_back(corners[index]);
    return triangles;
}

// Two triangles that share the diagonal from `from` to `to + offset` and turn the same way.
std::array<Point3d, 6> SweepSegment(const Point3d& from, const Point3d& to, const Vector3d& offset) {
    return {from, to, to + offset, from, to + offset, from + offset};
}

void DrawRegion(Graphics::Overlay& overlay, const Polygon& polygon) {
    overlay.AddTriangles(Triangulate(polygon), kFill);
    for (const Ring& ring : polygon)
        overlay.AddPolyline(ring, kOutline, true);
}

// The light comes from the viewer, a little above and to the right, so the shading follows the
// camera. There is one color for each corner, hence three per triangle, and the points must come
// in threes for the two lists to match.
void DrawShaded(Graphics::Overlay& overlay, const std::vector<Point3d>& triangles, const Color& color, Space space) {
    const Camera& camera = Cameras::GetCamera();
    const UnitVector3d light = camera.Upward() * 0.8 + camera.Right() * 0.4 - camera.Forward();
    std::vector<Color> colors;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const UnitVector3d normal = (triangles[i + 1] - triangles[i]).cross(triangles[i + 2] - triangles[i]);
        // The absolute value lights both sides alike, whichever way a triangle winds. The shade
        // runs from 0.65 to 1, so a channel of 200 becomes 130 on a face parallel to the light and
        // stays 200 on one square to it.
        const double shade = 0.65 + 0.35 * std::abs(normal.dot(light));
        const auto dim = [shade](uint8_t channel) { return static_cast<uint8_t>(channel * shade); };
        colors.insert(colors.end(), 3, {dim(color.r), dim(color.g), dim(color.b), color.a});
    }
    if (!colors.empty())
        overlay.AddTriangles(triangles, colors, space);
}

void DrawRubberBand(Graphics::Overlay& overlay, const Point3d& from, const InputPoint& cursor) {
    Graphics::LineStyle style{kInk, 2, false, Space::WorldOnTop};
    // A guide that starts at this very point gives the band its color, so a line drawn along an
    // axis shows that axis.
    for (const Guide& guide : cursor.guides)
        if (guide.line.origin == from)
            style.color = ColorOf(guide);
    overlay.AddLine(from, cursor.position, style);
}

void DrawValue(Graphics::Overlay& overlay, const Point3d& position, const std::string& text) {
    Graphics::LabelStyle style;
    style.color = kWhite;
    style.background = kAccent;
    style.fontSize = 13;
    overlay.AddLabel(position, text, style);
}

// `start` must not be null and should be square to `normal`, or the sector is no flat fan. Its
// radius is a fixed number of pixels at the center, so it looks the same size at any zoom. The
// point returned is on the rim at half the angle, a place for the value.
Point3d DrawAngle(Graphics::Overlay& overlay, const Point3d& center, const Vector3d& normal, const Vector3d& start,
                  double angle) {
    constexpr double kStepsPerRadian = 36 / std::numbers::pi;
    const Point3d first = center + start.normalized() * (Cameras::GetPixelSize(center) * kSectorPixels);
    const auto rimAt = [&](double turn) { return Transf3d::rotation({center, normal}, turn) * first; };
    // One step covers at most five degrees: an angle of 1 radian gives 1 + 11 = 12 steps. The
    // added 1 keeps an angle of zero from dividing by zero.
    const int steps = 1 + static_cast<int>(std::abs(angle) * kStepsPerRadian);
    std::vector<Point3d> rim{first};
    std::vector<Point3d> sector;
    for (int step = 1; step <= steps; ++step) {
        // `rim.back()` is still the previous point here, so each triangle joins the last one
        // without a gap.
        sector.insert(sector.end(), {center, rim.back(), rimAt(angle * step / steps)});
        rim.push_back(sector.back());
    }
    overlay.AddTriangles(sector, kFill, Space::WorldOnTop);
    overlay.AddPolyline(rim, kGhostEdge);
    return rimAt(angle / 2);
}

void DrawSnap(Graphics::Overlay& overlay, const InputPoint& point) {
    for (const Point3d& remembered : InferenceEngine::inst().GetInputPointFinder().GetRememberedPoints())
        overlay.AddMarker(remembered, {kFaint, MarkerShape::Plus, 8});

    // A copy, since a guide may replace its tip and color below.
    SnapLook look = kSnapLooks[static_cast<size_t>(point.kind)];
    for (const Guide& guide : point.guides)
        overlay.AddLine(guide.line.origin, point.position, {ColorOf(guide), 1.5f, true, Space::WorldOnTop});
    // Kinds above `Guide` keep their own tip and color, though their guide lines are still drawn.
    // With several guides the first one names the snap.
    if (point.kind <= SnapKind::Guide && !point.guides.empty()) {
        look.tip = kGuideTips[static_cast<size_t>(point.guides.front().kind)];
        look.color = ColorOf(point.guides.front());
    }
    // When the point is held to a line or a plane it can lie away from what it snapped to. The
    // marker and the tip stay at the source, and this line shows where the point itself ends up.
    if (!point.source.isEqual(point.position))
        overlay.AddLine(point.source, point.position, kConstruction);
    overlay.AddMarker(point.source, {look.color, look.shape, look.size});

    if (*look.tip) {
        Graphics::LabelStyle style;
        style.color = kWhite;
        style.background = look.color;
        style.fontSize = 11;
        style.anchor = {0, 0};
        style.offset = {14, 12};
        overlay.AddLabel(point.source, Tr(look.tip), style);
    }
}

} // namespace Velmo::Preview
