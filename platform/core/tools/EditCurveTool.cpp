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

using namespace Gryph;

namespace Velmo {
namespace {

/// Sets the radius of a circle or an arc with the pointer.
class EditCircleTool final : public OneShot<PointTool> {
public:
    EditCircleTool(ObjectID edge, const CircleData& circle) : edge(edge), circle(circle) {
        const Transf3d toWorld = EditContext::Current().toWorld;
        center = toWorld * circle.center;
        plane = Plane::through(center, toWorld.transformNormal(GetNormal()));
        cursor.position = toWorld * (circle.center + circle.xAxis * circle.radius);
    }

    ToolType GetType() const override { return ToolType::EditCircle; }
    std::string GetUndoName() const override { return Tr("Edit Circle"); }
    std::string GetPrompt() const override { return Tr("Click to set the radius, or type it."); }
    std::vector<Dimension> GetDimensions() const override { return {Dimension::Length(center, cursor.position)}; }
    ToolStep OnDimension(size_t, double radius) override { return ClickAtDistance(center, radius); }

    Result Apply() override {
        return APIEditCircleEdges(EditContext::Current().history, {edge}, GetLocalRadius(), circle.center, GetNormal(),
                                  circle.xAxis, 0);
    }

private:
    UnitVector3d GetNormal() const { return circle.xAxis.cross(circle.yAxis); }
    double GetLocalRadius() const { return circle.center.distanceTo(EditContext::Current().toLocal * cursor.position); }

    bool ClicksOnRelease() const override { return true; }
    SnapRequest GetSnapRequest() const override { return {.anchor = center, .plane = plane, .keepToPlane = true}; }
    ToolStep OnClick() override { return ToolStep::Commit; }

    void Draw(Graphics::Overlay& overlay) const override {
        const Transf3d toWorld = EditContext::Current().toWorld;
        Ring ring = CirclePoints(circle.center, GetNormal(), circle.xAxis, GetLocalRadius(),
                                 Velmo::Model::GetCircleSideCount());
        for (Point3d& point : ring)
            point = toWorld * point;
        overlay.AddPolyline(ring, Preview::kOutline, true);
        overlay.AddLine(center, cursor.position, Preview::kConstruction);
        overlay.AddMarker(center, Preview::kHandle);
    }

    ObjectID edge;
    CircleData circle;
    Point3d center;
};

/// Drags the control points of a spline, one after another.
class EditSplineTool final : public OneShot<PointTool> {
public:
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
    bool Advance() override {
        controlPoints = GetMovedPoints();
        Reset();
        return EditContext::Current().TypeOf(edge) == nObjectType::Edge;
    }

private:
    static constexpr int kPreviewEdgesPerSpan = 12;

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
        return {.anchor = points.front(), .plane = curvePlane, .keepToPlane = curvePlane.has_value()};
    }

    ToolStep OnClick() override {
        if (IsUnderWay())
            return cursor.position.isEqual(points.front()) ? ToolStep::Continue : ToolStep::Commit;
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

/// The tool for the first selected edge that lies on such a curve.
template <class CurveTool, class Curve>
ToolPtr EditCurve(ToolType type, const char* prompt) {
    return WithSelection(type, {prompt, Only({nObjectType::Edge})}, [prompt](const ObjectIDs& edges) -> ToolPtr {
        for (const ObjectID edge : edges)
            if (const Curve* curve = FindAttribute<Curve>(EditContext::Current().Records(), edge))
                return std::make_shared<CurveTool>(edge, *curve);
        return std::make_shared<RefusedTool>(Tr(prompt));
    });
}

} // namespace

ToolPtr MakeEditCircleTool() {
    return EditCurve<EditCircleTool, CircleData>(ToolType::EditCircle, TrNoop("Select the circle or arc to edit."));
}

ToolPtr MakeEditSplineTool() {
    return EditCurve<EditSplineTool, SplineData>(ToolType::EditSpline, TrNoop("Select the spline to edit."));
}

} // namespace Velmo
