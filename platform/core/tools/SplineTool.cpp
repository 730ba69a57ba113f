/*
 * Draws a smooth curve through clicked points as a chain of straight edges. The base class gathers
 * the points and decides when the curve closes, while this class turns them into edges. Preview
 * and edit use the same number of edges per span, so the facets shown match those made.
 */
#include "core/document/Model.h"
#include "core/tools/ChainTool.h"
#include "core/tools/EditContext.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// A smooth curve through the clicked points.
class SplineTool final : public ChainTool {
public:
    ToolType GetType() const override { return ToolType::Spline; }
    std::string GetUndoName() const override { return Tr("Draw Spline"); }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        ObjectIDs edges;
        // With 24 sides to a circle, a span gets 6 edges; with 4 sides the quotient 1 is raised to
        // 2, so that a span can still bend.
        return APIAddSpline(context.history, context.ToLocal(points), closed, EdgesPerSpan(), edges);
    }

private:
    /// A span is faceted like a quarter circle.
    static int EdgesPerSpan() { return std::max(2, Model::GetCircleSideCount() / 4); }

    void Draw(Graphics::Overlay& overlay) const override {
        const std::vector<Point3d> chain = GetPreviewPoints();
        if (chain.size() > 1)
            overlay.AddPolyline(SplinePoints(chain, IsClosing(), EdgesPerSpan()), Preview::kOutline, IsClosing());
        for (const Point3d& point : points)
            overlay.AddMarker(point, Preview::kHandle);
    }
};

} // namespace

ToolPtr MakeSplineTool() {
    return std::make_shared<SplineTool>();
}

} // namespace Velmo
