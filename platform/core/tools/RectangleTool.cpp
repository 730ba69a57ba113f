/*
 * Adds a rectangle to the model as a closed polyline, given by two opposite corners on the plane
 * of the first click. Once that click has stored its point, the corners are worked out afresh from
 * the point, the pointer and any typed side. The region on screen, the two dimensions and the
 * final edit all use that one calculation, so they agree. A second click commits, and so does
 * typing the second of the two sides.
 */
#include "core/tools/EditContext.h"
#include "core/tools/PlanarTool.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Two opposite corners on the plane under the first click.
class RectangleTool final : public PlanarTool {
public:
    ToolType GetType() const override { return ToolType::Rectangle; }
    std::string GetUndoName() const override { return Tr("Draw Rectangle"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the first corner of the rectangle.");
        return typedWidth ? Tr("Click the opposite corner, or type the second side.")
                          : Tr("Click the opposite corner, or type the two sides one after the other.");
    }

    std::vector<Dimension> GetDimensions() const override {
        if (points.empty())
            return {};
        // Corner 0 to 1 runs along the frame's x axis and corner 1 to 2 along its y axis, so index
        // 0 is the width and index 1 the depth, as OnDimension expects.
        const Ring corners = GetCorners();
        std::vector sides{Dimension::Length(corners[0], corners[1]), Dimension::Length(corners[1], corners[2])};
        sides[0].typed = typedWidth.has_value();
        sides[1].typed = typedDepth.has_value();
        return sides;
    }
    ToolStep OnDimension(size_t index, double length) override {
        (index == 0 ? typedWidth : typedDepth) = length;
        // Either side may come first. With only one typed, the other still follows the pointer and
        // a click can commit.
        return typedWidth && typedDepth ? ToolStep::Commit : ToolStep::Continue;
    }

    void Reset() override {
        PlanarTool::Reset();
        typedWidth = typedDepth = std::nullopt;
    }
    Result Apply() override {
        const Ring corners = GetCorners();
        if (corners[0].isEqual(corners[1]) || corners[1].isEqual(corners[2])) {
            // Forgetting the typed sides lets both follow the pointer again on the next try.
            typedWidth = typedDepth = std::nullopt;
            return Result::Bad(TrNoop("A rectangle needs a width and a depth."));
        }
        const EditContext context = EditContext::Current();
        ObjectIDs edges;
        return APIAddPolyline(context.history, context.ToLocal(corners), true, edges);
    }

private:
    /// A direction from the first corner could only flatten the rectangle.
    SnapRequest GetSnapRequest() const override {
        SnapRequest request = PlanarTool::GetSnapRequest();
        request.anchor.reset();
        return request;
    }

    ToolStep OnClick() override {
        if (points.empty())
            AddPoint();
        else if (!cursor.position.isEqual(points.front()))
            return ToolStep::Commit;
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (!points.empty())
            Preview::DrawRegion(overlay, {GetCorners()});
    }

    /// A typed side goes the way that the pointer has gone.
    Ring GetCorners() const {
        // Needs the first corner. In this frame it is the origin, so x and y of the pointer are
        // the signed sides. With 5 typed, a pointer at x = -2 gives -5, and one at x = 0 gives 5.
        const Transf3d frame = GetFrame(points.front(), plane.normal);
        const Point3d reach = frame.invert() * cursor.position;
        const auto side = [](const std::optional<double>& typed, double dragged) {
            return typed ? (dragged < -kTolerance ? -*typed : *typed) : dragged;
        };
        const double x = side(typedWidth, reach.x);
        const double y = side(typedDepth, reach.y);
        return {points.front(), frame * Point3d{x, 0, 0}, frame * Point3d{x, y, 0}, frame * Point3d{0, y, 0}};
    }

    std::optional<double> typedWidth;
    std::optional<double> typedDepth;
};

} // namespace

ToolPtr MakeRectangleTool() {
    return std::make_shared<RectangleTool>();
}

} // namespace Velmo
