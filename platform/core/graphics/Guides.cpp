/*
 * Builds overlays from the camera, the levels and the groups, each function returning a fresh one
 * that the caller has to show. Nothing is kept between calls, so an overlay that depends on the
 * camera or the view's size has to be made again when these change. World guides are given in
 * model coordinates, while the compass is laid out in fractions of the view, with y growing
 * downwards.
 */
#include "core/graphics/Guides.h"

#include "core/cameras/Cameras.h"
#include "core/graphics/Conversions.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/ModelScene.h"
#include "core/groupedit/GroupEdit.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <numbers>

namespace Velmo::Graphics {
namespace {

using Gryph::Color;
using Gryph::Point3d;
using Gryph::Vector3d;

constexpr Color kAxisColors[] = {{222, 72, 64, 200}, {58, 166, 84, 200}, {62, 118, 222, 200}};
constexpr std::uint8_t kNegativeAxisOpacity = 90;
constexpr Color kInk{52, 60, 72, 255};
constexpr Color kPaper{255, 255, 255, 215};
constexpr Color kLevelColor{70, 118, 169, 255};
constexpr LineStyle kGroupBox{{214, 128, 36, 255}, 1};

/// In pixels.
constexpr double kCompassRadius = 24;
constexpr Gryph::Vector2d kCompassInset{130, 58}; // Clear of the navigation bars.
constexpr double kLeastLabelGap = 18;
constexpr double kLabelRoom = 120;

/// The corner that carries a level's label: the leftmost or, if that is out of view, the nearest. The model hides
/// neither.
Point3d LabelCorner(const std::vector<Point3d>& outline, const Camera& camera) {
    // Picks the corner with the smallest coordinate along a direction: along the camera's right
    // that is the leftmost, along its forward the nearest. The outline must not be empty.
    const auto first = [&](const Vector3d& along) {
        return std::ranges::min(outline, {}, [&](const Point3d& corner) { return corner.asVector().dot(along); });
    };
    // The small forward part breaks ties: when two corners are equally far left, the nearer one
    // wins.
    const Point3d leftmost = first(camera.Right() + camera.Forward() * 0.01);
    // Being in front is tested first, because a point behind the camera has no meaningful place on
    // the screen.
    return Cameras::IsInFront(leftmost) && Cameras::WorldToScreen(leftmost).x > 0 ? leftmost : first(camera.Forward());
}

/// The label stands to the left of the corner, or to its right where the view ends.
void AddLevelLabel(Overlay& overlay, const Point3d& corner, const Gryph::LevelData& level) {
    // Screen positions are fractions of the width. In a view 1200 pixels wide the limit is 0.1, so
    // a corner at 0.08 gets its label on the right.
    const bool hasRoom = Cameras::WorldToScreen(corner).x > kLabelRoom / GetScreenWidth();
    overlay.AddMarker(corner, {.color = kLevelColor, .shape = MarkerShape::Diamond, .size = 6, .space = Space::World});
    overlay.AddLabel(corner, level.name + "  " + StringConversion::LinearValueToString(level.elevation, true),
                     {.color = kLevelColor,
                      .background = kPaper,
                      .fontSize = 11,
                      .anchor = {hasRoom ? 1.0 : 0.0, 0.5},
                      .offset = {hasRoom ? -7.0 : 7.0, 0}});
}

} // namespace

Overlay MakeAxes(const Gryph::Transf3d& axes, const Camera& camera) {
    const Point3d origin = axes.origin();
    // Grows with the zoom and with the target's distance from the origin, so the ends stay far
    // away: a camera distance of 50 and a target 30 from the origin give 1600.
    const double length = 20 * (camera.Distance() + origin.distanceTo(camera.target));
    Overlay overlay;
    for (int axis = 0; axis < 3; ++axis) {
        LineStyle style{kAxisColors[axis], 1.25f};
        overlay.AddLine(origin, origin + axes.axis(axis) * length, style);
        // The style is changed in place for the negative half, so the positive half has to be
        // added before this.
        style.color.a = kNegativeAxisOpacity;
        style.dashed = true;
        overlay.AddLine(origin, origin - axes.axis(axis) * length, style);
    }
    return overlay;
}

Overlay MakeNorthArrow(const Camera& camera) {
    const Vector3d right = camera.Right();
    // Taken from the right vector because the forward one has no direction in plan when the camera
    // looks straight down. Facing north gives 0; facing east gives minus 90 degrees, which turns
    // the needle to the left.
    const double heading = std::atan2(right.y, right.x);
    // A point of the compass, by its bearing from north and its distance from the centre in radii.
    const auto at = [&](double bearing, double radii) {
        const double reach = radii * kCompassRadius;
        // The centre lies kCompassInset pixels in from the bottom right corner. Facing north,
        // at(0, 1) is 24 pixels above it, 82 from the bottom edge.
        return Point3d{1 + (reach * std::sin(heading + bearing) - kCompassInset.x) / GetScreenWidth(),
                       1 - (reach * std::cos(heading + bearing) + kCompassInset.y) / GetScreenHeight(), 0};
    };
    constexpr int kRimSides = 48;
    // In radians, about 146 degrees to either side of north, which puts the wings behind the
    // centre.
    constexpr double kWing = 2.55;
    std::vector<Point3d> rim;
    std::vector<Point3d> dial;
    for (int side = 0; side < kRimSides; ++side) {
        const double step = 2 * std::numbers::pi / kRimSides;
        rim.push_back(at(side * step, 1));
        // One triangle from the centre to each rim side; the last one ends at a full turn and so
        // closes the dial.
        dial.insert(dial.end(), {at(0, 0), rim.back(), at((side + 1) * step, 1)});
    }
    const Point3d tip = at(0, 0.88);
    // A negative radius points the opposite way, here south. The wings reach about 0.66 radii
    // south, past this notch, which gives the needle its swept-back shape.
    const Point3d notch = at(0, -0.35);
    const LineStyle line{kInk, 1.2f, false, Space::Screen};
    Overlay overlay;
    overlay.AddTriangles(dial, kPaper, Space::Screen);
    // Only the western half of the needle is filled; the other half shows by its outline.
    overlay.AddTriangles({tip, notch, at(-kWing, 0.8)}, kInk, Space::Screen);
    overlay.AddPolyline(rim, line, true);
    overlay.AddPolyline({tip, at(kWing, 0.8), notch, at(-kWing, 0.8)}, line, true);
    overlay.AddLine(tip, notch, line);
    overlay.AddLabel(at(0, 1.45), Tr("N"),
                     {.color = kInk, .background = {0, 0, 0, 0}, .fontSize = 14, .space = Space::Screen});
    return overlay;
}

Overlay MakeLevelMarkers(const Gryph::Interval3d& box, const Camera& camera) {
    constexpr double kEmptyReach = 20;
    // An empty model still gets outlines, 20 by 20 from the origin. Otherwise the margin is 3% of
    // the diagonal: 1.5 for a box of 30 by 40 without height.
    const Gryph::Interval3d plan = box.isNull() ? Gryph::Interval3d{{0, 0, 0}, {kEmptyReach, kEmptyReach, 0}}
                                                : box.inflated(0.03 * box.size().length());
    const Gryph::History& root = Gryph::CurrentModel().Root();
    std::vector<Gryph::LevelData> levels;
    for (const Gryph::ObjectID level : root.AllOfType(Gryph::nObjectType::Level))
        levels.push_back(root.DataOf<Gryph::LevelData>(level));
    // Going upwards lets the label test below compare neighbours, and the lowest level always
    // keeps its label.
    std::ranges::sort(levels, {}, &Gryph::LevelData::elevation);

    Overlay overlay;
    std::optional<Gryph::Point2d> lastLabel;
    for (const Gryph::LevelData& level : levels) {
        const double z = level.elevation;
        const std::vector<Point3d> outline{{plan.min.x, plan.min.y, z},
                                           {plan.max.x, plan.min.y, z},
                                           {plan.max.x, plan.max.y, z},
                                           {plan.min.x, plan.max.y, z}};
        overlay.AddPolyline(outline, {{kLevelColor.r, kLevelColor.g, kLevelColor.b, 120}, 1, true}, true);

        const Point3d corner = LabelCorner(outline, camera);
        const Gryph::Point2d onScreen = Cameras::WorldToScreen(corner);
        // Compares with the last label placed, not the last level. With levels 10 pixels apart the
        // second goes unlabelled, but the third, 20 from the first, gets its label. The outlines
        // are drawn regardless.
        if (lastLabel && Cameras::PixelDistance(*lastLabel, onScreen) < kLeastLabelGap)
            continue;
        lastLabel = onScreen;
        AddLevelLabel(overlay, corner, level);
    }
    return overlay;
}

Overlay MakeGroupBoxes(ModelScene& model) {
    Overlay overlay;
    // The bounds are in the group's own coordinates and toWorld places them, so the box of a
    // turned group turns with it.
    for (const ModelScene::PlacedGroup& group : model.GetPlacedGroups())
        overlay.AddBox(ToGryph(model.Measure(group.history).bounds), group.toWorld, kGroupBox);
    return overlay;
}

Overlay MakeEditedGroupBox(ModelScene& model) {
    Overlay overlay;
    if (!GroupEdit::IsEditingInContext())
        return overlay;
    const Gryph::Interval3d box = ToGryph(model.Measure(GroupEdit::GetEditingHistoryID()).bounds);
    // A group without extent gets no box. The others get a margin of 2% of the diagonal, 0.3 for a
    // box of 10 by 10 by 5.
    if (!box.isNull())
        overlay.AddBox(box.inflated(0.02 * box.size().length()), GroupEdit::GetEditingTransform(),
                       {kLevelColor, 1, true});
    return overlay;
}

} // namespace Velmo::Graphics
