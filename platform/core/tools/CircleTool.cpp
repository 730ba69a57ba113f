/*
 * Draws round and regular shapes from a centre and a point at the radius. RadiusTool runs the
 * clicks, the typed radius, the preview and the check on size, and leaves the corners to
 * CircleTool and PolygonTool. GetCorners feeds both the preview and the polyline that AddShape
 * adds by default, so the two agree; CircleTool adds a true circle instead where the group's scale
 * allows it. The radius is not stored but measured from the centre to the cursor.
 */
#include "core/document/Model.h"
#include "core/tools/EditContext.h"
#include "core/tools/PlanarTool.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/tools/ToolOption.h"
#include "lingvel/I18N.h"

#include <numbers>

using namespace Gryph;

namespace Velmo {
namespace {

/// A centre, and then a point at the radius.
class RadiusTool : public PlanarTool {
public:
    std::string GetPrompt() const override {
        return points.empty() ? Tr("Click the center.") : Tr("Click to set the radius, or type it.");
    }
    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }
    ToolStep OnDimension(size_t, double radius) override {
        ClickAtDistance(points.front(), radius);
        // The step that the click returns is dropped: a typed radius commits even when it is zero,
        // and Apply then answers with its message.
        return ToolStep::Commit;
    }
    // Final, so that the check on the radius holds for each shape; derived tools change AddShape
    // instead.
    Result Apply() final {
        if (GetRadius() <= kTolerance)
            return Result::Bad(TrNoop("The radius must be greater than zero."));
        return AddShape(EditContext::Current());
    }

protected:
    double GetRadius() const { return points.front().distanceTo(cursor.position); }
    virtual Ring GetCorners() const = 0;

    virtual Result AddShape(const EditContext& context) const {
        ObjectIDs edges;
        return APIAddPolyline(context.history, context.ToLocal(GetCorners()), true, edges);
    }

private:
    ToolStep OnClick() override {
        if (points.empty())
            AddPoint();
        // Right after the first click the centre is at the cursor and the radius is zero, so the
        // tool goes on. The second click commits unless it falls on the centre again.
        return GetRadius() > kTolerance ? ToolStep::Commit : ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        // The limit is the one in Apply, and it also keeps GetCorners from normalizing a vector of
        // no length.
        if (points.empty() || GetRadius() <= kTolerance)
            return;
        Preview::DrawRegion(overlay, {GetCorners()});
        overlay.AddLine(points.front(), cursor.position, Preview::kConstruction);
        overlay.AddMarker(points.front(), Preview::kHandle);
    }
};

class CircleTool final : public RadiusTool {
public:
    ToolType GetType() const override { return ToolType::Circle; }
    std::string GetUndoName() const override { return Tr("Draw Circle"); }

private:
    /// The vertices start on an axis, so that circles drawn by hand line up with each other.
    Vector3d GetXAxis() const { return GetFrame(points.front(), plane.normal).axis(0); }

    Ring GetCorners() const override {
        return CirclePoints(points.front(), plane.normal, GetXAxis(), GetRadius(), Model::GetCircleSideCount());
    }

    Result AddShape(const EditContext& context) const override {
        // In an unevenly scaled group, what looks round is no circle.
        if (!context.toLocal.isUniform())
            return RadiusTool::AddShape(context);
        ObjectIDs edges;
        // Everything passes into the group's coordinates. The axis is only a direction, so the
        // scale it picks up there is taken out again.
        return APIAddCircle(context.history, context.toLocal * points.front(),
                            context.toLocal.transformNormal(plane.normal), (context.toLocal * GetXAxis()).normalized(),
                            context.ToLocal(GetRadius()), Model::GetCircleSideCount(), edges);
    }
};

class PolygonTool final : public RadiusTool {
public:
    ToolType GetType() const override { return ToolType::Polygon; }
    std::string GetUndoName() const override { return Tr("Draw Polygon"); }

    ToolOptions GetOptions() const override {
        const auto checkSides = [](int wanted) {
            return wanted >= kFewestSides && wanted <= kMostSides ? "" : Tr("A polygon has 3 to 100 sides.");
        };
        const std::vector<std::string> reaches{Tr("To the corners"), Tr("To the sides")};
        return {std::make_shared<Gryph::Tools::ToolOptionIntegerText>(Tr("Number of sides"), sides, checkSides),
                std::make_shared<Gryph::Tools::ToolOptionMenu>(Tr("Radius"), reach, reaches)};
    }

private:
    // GetCorners needs at least three: with two sides, half a side's angle is 90°, and it would
    // divide by a cosine of zero.
    static constexpr int kFewestSides = 3;
    static constexpr int kMostSides = 100;
    // A plain enum, because `reach` is an index into the menu's texts, which must stay in this
    // order.
    enum Reach : int { ToCorners, ToSides };

    Ring GetCorners() const override {
        const double halfSide = reach == ToSides ? std::numbers::pi / sides : 0;
        // The cursor marks a corner or the middle of a side. For a hexagon measured to its sides,
        // the first corner is turned 30° away from the cursor and lies at the radius divided by
        // cos 30°, about 1.155 times as far. Measured to its corners, the angle is 0 and the
        // cosine 1, so the first corner is at the cursor.
        const Vector3d toCorner = Transf3d::rotation({{}, plane.normal}, halfSide) * (cursor.position - points.front());
        return CirclePoints(points.front(), plane.normal, toCorner.normalized(), GetRadius() / std::cos(halfSide),
                            sides);
    }

    // The options last for the run.
    static inline int sides = 6;
    static inline int reach = ToCorners;
};

} // namespace

ToolPtr MakeCircleTool() {
    return std::make_shared<CircleTool>();
}

ToolPtr MakePolygonTool() {
    return std::make_shared<PolygonTool>();
}

} // namespace Velmo
