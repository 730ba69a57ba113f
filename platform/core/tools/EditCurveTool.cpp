/*
 * Lets the user reshape circles and splines that are already in the model. The two factories look
 * through the selected edges for curve data and make the matching tool, or a refusal with the
 * prompt if there is none. Both tools keep the cursor in world coordinates for snapping and
 * drawing, and convert to the group's coordinates when they apply the edit. The circle tool
 * commits on a click, while the spline tool first takes hold of a control point and then commits
 * its new place.
 */
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/RefusedTool.h"
#include "core/tools/Subject.h"
#include "gryph/model/History.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <set>

using namespace Gryph;

namespace Velmo {
namespace {

/// Sets the radius of the selected circles and arcs with the pointer, measured from the centre of the first. Every
/// one of them takes that radius and keeps its own centre and plane.
class EditCircleTool final : public OneShot<PointTool> {
public:
    /// `edges` lie on the `circles`, and the first of them on the first circle.
    EditCircleTool(ObjectIDs edges, std::vector<CircleData> circles)
        : edges(std::move(edges)), circles(std::move(circles)) {
        // The parameter of the same name has been moved from by now, so the member has to be read.
        // There must be at least one circle.
        const CircleData& first = this->circles.front();
        const Transf3d toWorld = EditContext::Current().toWorld;
        center = toWorld * first.center;
        plane = Plane::through(center, toWorld.transformNormal(NormalOf(first)));
        // Starting on the circle itself makes the first preview and dimension show the present
        // radius. With the centre at the origin, the x axis along (1, 0, 0) and a radius of 5, the
        // cursor starts at (5, 0, 0) before the transform.
        cursor.position = toWorld * (first.center + first.xAxis * first.radius);
    }

    ToolType GetType() const override { return ToolType::EditCircle; }
    std::string GetUndoName() const override { return Tr("Edit Circle"); }
    std::string GetPrompt() const override { return Tr("Click to set the radius, or type it."); }
    std::vector<Dimension> GetDimensions() const override { return {Dimension::Length(center, cursor.position)}; }
    ToolStep OnDimension(size_t, double radius) override { return ClickAtDistance(center, radius); }

    // The centre, normal and axis come straight from the stored circle, which is already in the
    // group's coordinates; only the radius depends on the cursor.
    Result Apply() override {
        const CircleData& first = circles.front();
        return APIEditCircleEdges(EditContext::Current().history, edges, GetLocalRadius(), first.center,
                                  NormalOf(first), first.xAxis, 0);
    }

private:
    static UnitVector3d NormalOf(const CircleData& circle) { return circle.xAxis.cross(circle.yAxis); }
    // Measured after the cursor is brought into the group, since the stored radii are in its
    // units. In a group shown at twice its size, a cursor 10 away from the centre gives 5.
    double GetLocalRadius() const {
        return circles.front().center.distanceTo(EditContext::Current().toLocal * cursor.position);
    }

    bool ClicksOnRelease() const override { return true; }
    // Keeping the cursor in the circle's plane makes its distance from the centre a true radius.
    SnapRequest GetSnapRequest() const override { return {.anchor = center, .plane = plane, .keepToPlane = true}; }
    ToolStep OnClick() override { return ToolStep::Commit; }

    void Draw(Graphics::Overlay& overlay) const override {
        const Transf3d toWorld = EditContext::Current().toWorld;
        const double radius = GetLocalRadius();
        for (const CircleData& circle : circles) {
            // The ring is built in the group's coordinates and then transformed, so that a scaled
            // or mirrored group shows the circle as it will look there.
            Ring ring =
                CirclePoints(circle.center, NormalOf(circle), circle.xAxis, radius, Velmo::Model::GetCircleSideCount());
            for (Point3d& point : ring)
                point = toWorld * point;
            overlay.AddPolyline(ring, Preview::kOutline, true);
        }
        overlay.AddLine(center, cursor.position, Preview::kConstruction);
        overlay.AddMarker(center, Preview::kHandle);
    }

    ObjectIDs edges;
    // Each circle once, so there may be fewer of these than edges.
    std::vector<CircleData> circles;
    Point3d center;
};

/// Drags the control points of a spline, one after another.
class EditSplineTool final : public OneShot<PointTool> {
public:
    // The control points are held in world coordinates from here on, and go back to the group's in
    // Apply.
    EditSplineTool(ObjectID edge, const SplineData& spline) : edge(edge), closed(spline.closed) {
        for (const Point3d& point : spline.controlPoints)
            controlPoints.push_back(EditContext::Current().toWorld * point);
        curvePlane = FitPlane(controlPoints);
    }

    ToolType GetType() const override { return ToolType::EditSpline; }
    std::string GetUndoName() const override { return Tr("Edit Spline"); }
    std::string GetPrompt() const override {
        return IsUnderWay() ? Tr("Click where the point should go, or type a distance.")
                            : Tr("Drag a point of the spline. Press Escape when you are done.");
    }
    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }
    ToolStep OnDimension(size_t, double length) override { return ClickAtDistance(points.front(), length); }

    ToolStep OnStart() override {
        hasCursor = true;
        return ToolStep::Continue;
    }
    Result Apply() override {
        const EditContext context = EditContext::Current();
        return APIEditSplineEdges(context.history, edge, context.ToLocal(GetMovedPoints()));
    }
    // The moved points have to be taken over before Reset, which drops the held point and so the
    // means to work them out. They become the start of the next drag, which goes ahead only if the
    // edge still exists as an edge.
    bool Advance() override {
        controlPoints = GetMovedPoints();
        Reset();
        return EditContext::Current().TypeOf(edge) == nObjectType::Edge;
    }

private:
    static constexpr int kPreviewEdgesPerSpan = 12;

    // The held point is found by its position, not by an index: with A, B and C, B held and the
    // cursor at D, the result is A, D, C. Control points at the same position move together.
    std::vector<Point3d> GetMovedPoints() const {
        std::vector<Point3d> moved = controlPoints;
        if (IsUnderWay())
            std::ranges::replace(moved, points.front(), cursor.position);
        return moved;
    }

    /// Until one is taken hold of, only the control points are snapped to.
    void Survey(Surroundings& surroundings) override {
        if (IsUnderWay())
            return;
        surroundings.face.reset();
        surroundings.edges.clear();
        surroundings.points = controlPoints;
    }
    SnapRequest GetSnapRequest() const override {
        if (!IsUnderWay())
            return {};
        // The old position anchors the snapping. A spline with a plane of its own stays in it;
        // without one the cursor is free.
        return {.anchor = points.front(), .plane = curvePlane, .keepToPlane = curvePlane.has_value()};
    }

    ToolStep OnClick() override {
        // A click that leaves the point where it was keeps it held, so taking hold of a point does
        // not by itself commit an edit.
        if (IsUnderWay())
            return cursor.position.isEqual(points.front()) ? ToolStep::Continue : ToolStep::Commit;
        // Before a point is held, Survey offers control points alone, so a vertex snap means that
        // one of them was hit. Any other click does nothing.
        if (cursor.kind == SnapKind::Vertex)
            AddPoint();
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        const std::vector<Point3d> moved = GetMovedPoints();
        if (IsUnderWay())
            overlay.AddPolyline(SplinePoints(moved, closed, kPreviewEdgesPerSpan), Preview::kOutline, closed);
        for (const Point3d& point : moved)
            overlay.AddMarker(point, Preview::kHandle);
    }

    ObjectID edge;
    bool closed;
    std::vector<Point3d> controlPoints;
    std::optional<Plane> curvePlane;
};

/// A spline is edited one at a time: the first selected edge that lies on one.
ToolPtr EditFirstSpline(const char* prompt) {
    // The callback keeps the bare pointer to the prompt, so the text has to outlive it, as a
    // string literal does.
    return WithSelection(
        ToolType::EditSpline, {prompt, Only({nObjectType::Edge})}, [prompt](const ObjectIDs& edges) -> ToolPtr {
            for (const ObjectID edge : edges)
                if (const SplineData* spline = FindAttribute<SplineData>(EditContext::Current().Records(), edge))
                    return std::make_shared<EditSplineTool>(edge, *spline);
            return std::make_shared<RefusedTool>(Tr(prompt));
        });
}

} // namespace

ToolPtr MakeEditCircleTool() {
    static constexpr const char* kPrompt = TrNoop("Select the circle or arc to edit.");
    return WithSelection(
        ToolType::EditCircle, {kPrompt, Only({nObjectType::Edge})}, [](const ObjectIDs& edges) -> ToolPtr {
            ObjectIDs onCircles;
            std::vector<CircleData> circles;
            // Compares addresses, not values: edges that share one record count as one circle,
            // while two separate circles of equal size stay two.
            std::set<const CircleData*> seen;
            for (const ObjectID edge : edges)
                if (const CircleData* circle = FindAttribute<CircleData>(EditContext::Current().Records(), edge)) {
                    // Edge and circle are added in the same pass, which keeps the first edge on
                    // the first circle, as the tool's constructor expects. A circle made of 24
                    // edges that share a record gives 24 edges and one circle.
                    onCircles.push_back(edge);
                    if (seen.insert(circle).second)
                        circles.push_back(*circle);
                }
            if (circles.empty())
                return std::make_shared<RefusedTool>(Tr(kPrompt));
            return std::make_shared<EditCircleTool>(std::move(onCircles), std::move(circles));
        });
}

ToolPtr MakeEditSplineTool() {
    return EditFirstSpline(TrNoop("Select the spline to edit."));
}

} // namespace Velmo
