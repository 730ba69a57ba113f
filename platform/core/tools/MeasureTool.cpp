/*
 * Measures a distance or an angle between clicked points without changing the model: clicks only
 * store points, and none asks for a commit. The base class counts points up to a fixed number and
 * lets the cursor stand in for the next one, so the value is shown live before the last click.
 * Once complete, the points stay until another click, which starts over.
 */
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Shows a value between some points. The last measurement stays in view until the next begins.
class MeasuringTool : public PointTool {
protected:
    explicit MeasuringTool(size_t pointCount) : pointCount(pointCount) {}

    // A finished measurement does not count as under way, although its points are still held and
    // drawn.
    bool IsUnderWay() const override { return !points.empty() && !IsComplete(); }
    bool IsComplete() const { return points.size() == pointCount; }
    /// The points so far, with the cursor standing in for the next.
    std::vector<Point3d> GetPoints() const {
        // For a distance, one click gives that point and the cursor, and two clicks give just the
        // two points. Before any click the cursor is alone in the list.
        std::vector<Point3d> all = points;
        if (!IsComplete())
            all.push_back(cursor.position);
        return all;
    }

private:
    SnapRequest GetSnapRequest() const override {
        return IsUnderWay() ? SnapRequest{.anchor = points.front()} : SnapRequest{};
    }

    ToolStep OnClick() override {
        // The click after a finished measurement is also the first point of the next: two points
        // become none, then one.
        if (IsComplete())
            points.clear();
        AddPoint();
        return ToolStep::Continue;
    }

    size_t pointCount;
};

class MeasureTool final : public MeasuringTool {
public:
    MeasureTool() : MeasuringTool(2) {}

    ToolType GetType() const override { return ToolType::Measure; }
    std::string GetPrompt() const override {
        // The value goes into the prompt only when complete, as both points have to exist by then.
        if (IsComplete())
            return QTr("Distance: %1")
                .arg(Dimension::Length(points[0], points[1]).GetText(false).c_str())
                .toStdString();
        return points.empty() ? Tr("Click the point to measure from.") : Tr("Click the point to measure to.");
    }

private:
    void Draw(Graphics::Overlay& overlay) const override {
        // Past this check there is at least one point, and GetPoints then returns two, so
        // `ends[1]` exists.
        if (points.empty())
            return;
        const std::vector<Point3d> ends = GetPoints();
        overlay.AddPolyline(ends, Preview::kOutline);
        for (const Point3d& end : ends)
            overlay.AddMarker(end, Preview::kHandle);
        const Dimension length = Dimension::Length(ends[0], ends[1]);
        Preview::DrawValue(overlay, length.GetPosition(), length.GetText(false));
    }
};

class MeasureAngleTool final : public MeasuringTool {
public:
    MeasureAngleTool() : MeasuringTool(3) {}

    ToolType GetType() const override { return ToolType::MeasureAngle; }
    std::string GetPrompt() const override {
        if (IsComplete())
            return QTr("Angle: %1").arg(GetAngle(points).GetText(false).c_str()).toStdString();
        if (points.empty())
            return Tr("Click the corner of the angle.");
        return points.size() == 1 ? Tr("Click a point on its first side.") : Tr("Click a point on its second side.");
    }

private:
    // Needs three points, the corner first and then one on each side. Both positions are simply
    // the corner, since Draw takes the label's place from DrawAngle.
    static Dimension GetAngle(const std::vector<Point3d>& all) {
        return {DimensionType::Angle, (all[1] - all[0]).angleTo(all[2] - all[0]), all[0], all[0]};
    }

    void Draw(Graphics::Overlay& overlay) const override {
        const std::vector<Point3d> all = GetPoints();
        // Draws the sides known so far: none before the first click, one after it, two from the
        // second click on.
        for (size_t side = 1; side < all.size(); ++side)
            overlay.AddLine(all[0], all[side], Preview::kOutline);
        if (all.size() < 3)
            return;
        const Vector3d start = all[1] - all[0];
        // The normal of the plane through both sides. Sides along (1,0,0) and (0,2,0) give
        // (0,0,2). Sides in line, such as (1,0,0) and (-1,0,0), or a side of no length give a null
        // vector, and the arc then falls back on the normal of `plane`.
        const Vector3d normal = start.cross(all[2] - all[0]);
        const Dimension angle = GetAngle(all);
        const Point3d label =
            Preview::DrawAngle(overlay, all[0], normal.isNull() ? plane.normal : normal, start, angle.value);
        Preview::DrawValue(overlay, label, angle.GetText(true));
    }
};

} // namespace

ToolPtr MakeMeasureTool() {
    return std::make_shared<MeasureTool>();
}

ToolPtr MakeMeasureAngleTool() {
    return std::make_shared<MeasureAngleTool>();
}

} // namespace Velmo
