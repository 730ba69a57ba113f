#include "core/tools/ChainTool.h"
#include "core/tools/EditContext.h"
#include "core/tools/Options.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "core/units/UnitType.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// The options last for the run. Until the user types a thickness, it is a foot, or 0.3 m in a metric sketch.
double thickness = 1;
double offeredThickness = thickness;
int alignment = static_cast<int>(LineAlignment::Center);

/// A polyline with a thickness, such as a wall in plan.
class OffsetLineTool final : public ChainTool {
public:
    OffsetLineTool() {
        if (thickness == offeredThickness)
            thickness = offeredThickness = RoundDefaultLength(1);
    }

    ToolType GetType() const override { return ToolType::OffsetLine; }
    std::string GetUndoName() const override { return Tr("Draw Offset Line"); }

    ToolOptions GetOptions() const override {
        const std::vector<std::string> sides{Tr("Center"), Tr("Left"), Tr("Right")};
        return {MakeLengthOption(Tr("Thickness"), thickness),
                std::make_shared<Gryph::Tools::ToolOptionMenu>(Tr("Alignment"), alignment, sides)};
    }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        // A mirrored group has left and right the other way round.
        const Vector3d normal = context.toLocal.transformNormal(plane.normal) * (context.toLocal.isMirror() ? -1 : 1);
        ObjectIDs edges;
        return APIAddOffsetLine(context.history, context.ToLocal(points), closed, normal, context.ToLocal(thickness),
                                static_cast<LineAlignment>(alignment), edges);
    }

private:
    /// How far the face reaches to the right of the line.
    static double RightReach() {
        switch (static_cast<LineAlignment>(alignment)) {
        case LineAlignment::Left: return 0;
        case LineAlignment::Right: return thickness;
        default: return thickness / 2;
        }
    }

    void Draw(Graphics::Overlay& overlay) const override {
        const std::vector<Point3d> chain = GetPreviewPoints();
        if (chain.size() < 2)
            return;
        overlay.AddPolyline(chain, Preview::kConstruction, IsClosing());
        Ring right = OffsetPoints(chain, IsClosing(), plane.normal, RightReach());
        Ring left = OffsetPoints(chain, IsClosing(), plane.normal, RightReach() - thickness);
        if (right.empty() || left.empty())
            return;
        std::ranges::reverse(left);
        if (IsClosing()) {
            Preview::DrawRegion(overlay, {right, left});
        } else {
            right.insert(right.end(), left.begin(), left.end());
            Preview::DrawRegion(overlay, {right});
        }
    }
};

} // namespace

ToolPtr MakeOffsetLineTool() {
    return std::make_shared<OffsetLineTool>();
}

} // namespace Velmo
