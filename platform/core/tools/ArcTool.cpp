/*
 * Draws arcs in two ways that meet in `Arc`, which both previews the curve and adds it to the
 * model. ArcTool takes two ends and finds the circle through them and the cursor, while
 * CenterArcTool lets AngleTool collect the centre, start and angle. In both, the last value is
 * never stored as a point: it stays in the cursor or in `angle`, and Apply reads it from there.
 */
#include "core/document/Model.h"
#include "core/tools/AngleTool.h"
#include "core/tools/EditContext.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

#include <numbers>

using namespace Gryph;

namespace Velmo {
namespace {

// A start point turned by `angle` radians about the axis through `center` along `normal`. All of
// it is in world coordinates until Add converts it for the group being edited.
struct Arc {
    Point3d center;
    UnitVector3d normal;
    Point3d start;
    double angle = 0;

    std::vector<Point3d> GetPoints() const {
        return ArcPoints(center, normal, start, angle, Model::GetCircleSideCount());
    }

    Result Add() const {
        const EditContext context = EditContext::Current();
        ObjectIDs edges;
        // In an unevenly scaled group, what looks round is no arc.
        if (!context.toLocal.isUniform())
            return APIAddPolyline(context.history, context.ToLocal(GetPoints()), false, edges);
        // A mirroring group reverses the sense of turning, so the angle changes sign to keep the
        // arc on the same side of its chord.
        return APIAddArc(context.history, context.toLocal * center, context.toLocal.transformNormal(normal),
                         context.toLocal * start, context.toLocal.isMirror() ? -angle : angle,
                         Model::GetCircleSideCount(), edges);
    }
};

/// None when the three lie on a line.
std::optional<Arc> ArcThrough(const Point3d& start, const Point3d& via, const Point3d& end) {
    // This also covers a `via` that lies on one of the ends. It has to come first, because the
    // cross product below shrinks towards zero on a line and the centre is divided by its square.
    if (Line3d{start, end - start}.distanceTo(via) < 100 * kTolerance)
        return std::nullopt;
    const Vector3d a = via - start;
    const Vector3d b = end - start;
    const Vector3d normal = a.cross(b);
    // The centre of the circle round the triangle. For start (1, 0), via (0, 1) and end (-1, 0),
    // `a` is (-1, 1), `b` is (-2, 0) and the normal is 2 along z, which gives (0, 0).
    const Point3d center =
        start + (b * a.lengthSquared() - a * b.lengthSquared()).cross(normal) / (2 * normal.lengthSquared());
    // The angle seen at `via` is half of the arc that does not hold it, so twice its supplement is
    // the arc through `via`: 90° there gives 180°, and 135° gives 90°. It is always positive,
    // since the normal already points the way from start over `via` to end.
    const double angle = 2 * (std::numbers::pi - (start - via).angleTo(end - via));
    return Arc{center, normal, start, angle};
}

/// The two ends, and then any point between them.
class ArcTool final : public PlanarTool {
public:
    ToolType GetType() const override { return ToolType::Arc; }
    std::string GetUndoName() const override { return Tr("Draw Arc"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the start of the arc.");
        return HasChord() ? Tr("Click a point on the arc, or type its height.")
                          : Tr("Click the end of the arc, or type the distance to it.");
    }

    std::vector<Dimension> GetDimensions() const override {
        if (!HasChord())
            return GetLengthToCursor();
        const std::optional<Arc> arc = GetArc();
        // Half the angle from the start is the point farthest from the chord, so the dimension
        // shows the arc's height even when the cursor is nearer to one end. On a line the height
        // is zero.
        const Point3d top =
            arc ? Transf3d::rotation({arc->center, arc->normal}, arc->angle / 2) * arc->start : GetMiddle();
        return {Dimension::Length(GetMiddle(), top)};
    }
    ToolStep OnDimension(size_t, double length) override {
        if (!HasChord())
            return ClickAtDistance(points.front(), length);
        // The direction in the plane at right angles to the chord. The typed height goes to the
        // side that the cursor is on, and to the positive side when the cursor is on the chord
        // within the tolerance.
        const UnitVector3d across = plane.normal.cross(points[1] - points[0]);
        return ClickAt(GetMiddle() +
                       across * (across.dot(cursor.position - GetMiddle()) < -kTolerance ? -length : length));
    }

    Result Apply() override {
        const std::optional<Arc> arc = GetArc();
        return arc ? arc->Add() : Result::Bad(TrNoop("The three points of an arc cannot lie on one line."));
    }

private:
    bool HasChord() const { return points.size() == 2; }
    Point3d GetMiddle() const { return Lerp(points[0], points[1], 0.5); }
    // Needs both ends, so callers check HasChord first or run after a click that found the chord
    // complete.
    std::optional<Arc> GetArc() const { return ArcThrough(points[0], cursor.position, points[1]); }

    SnapRequest GetSnapRequest() const override {
        SnapRequest request = PlanarTool::GetSnapRequest();
        if (HasChord()) {
            // Snapping works from the middle of the chord and along its direction, which makes it
            // easy to hit the point straight above the middle.
            request.anchor = GetMiddle();
            request.direction = points[1] - points[0];
        }
        return request;
    }

    ToolStep OnClick() override {
        // The third click adds no point, since Apply takes it from the cursor.
        if (HasChord())
            return ToolStep::Commit;
        AddPoint();
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (points.size() == 1)
            Preview::DrawRubberBand(overlay, points.front(), cursor);
        if (!HasChord())
            return;
        overlay.AddLine(points[0], points[1], Preview::kConstruction);
        if (const std::optional<Arc> arc = GetArc())
            overlay.AddPolyline(arc->GetPoints(), Preview::kOutline);
    }
};

/// The centre, the start, and then the angle.
class CenterArcTool final : public AngleTool {
public:
    ToolType GetType() const override { return ToolType::ArcCenterRadius; }
    std::string GetUndoName() const override { return Tr("Draw Arc"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the center of the arc.");
        return IsTurning() ? Tr("Click the end of the arc, or type its angle.")
                           : Tr("Click the start of the arc, or type its radius.");
    }

    std::vector<Dimension> GetDimensions() const override {
        return IsTurning() ? AngleTool::GetDimensions() : GetLengthToCursor();
    }
    ToolStep OnDimension(size_t index, double value) override {
        // Before the start is placed a typed value is the radius. The base class would take it for
        // an angle and choose a start itself.
        return IsTurning() ? AngleTool::OnDimension(index, value) : ClickAtDistance(points.front(), value);
    }
    Result Apply() override { return GetArc().Add(); }

private:
    Arc GetArc() const { return {points[0], plane.normal, points[1], angle}; }

    void Draw(Graphics::Overlay& overlay) const override {
        AngleTool::Draw(overlay);
        // At a zero angle there is no curve to show yet.
        if (IsTurning() && std::abs(angle) > kTolerance)
            overlay.AddPolyline(GetArc().GetPoints(), Preview::kOutline);
    }
};

} // namespace

ToolPtr MakeArcTool() {
    return std::make_shared<ArcTool>();
}

ToolPtr MakeCenterArcTool() {
    return std::make_shared<CenterArcTool>();
}

} // namespace Velmo
