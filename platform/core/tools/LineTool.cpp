/*
 * Draws a chain of separate line edges. The first click only stores a point; a later click away
 * from the last point asks for a commit, for which Apply adds one edge from the last point to the
 * cursor and Advance moves the chain on. The points are kept between commits for snapping, for the
 * rubber band and to notice when the chain closes.
 */
#include "core/tools/ChainTool.h"
#include "core/tools/EditContext.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Connected lines anywhere in space. Each is drawn, as an undo step of its own, as soon as its end is clicked.
class LineTool final : public PointTool {
public:
    ToolType GetType() const override { return ToolType::Line; }
    std::string GetUndoName() const override { return Tr("Draw Line"); }
    std::string GetPrompt() const override {
        return points.empty() ? Tr("Click the start of the line.")
                              : Tr("Click the next point or type a length. Hold Shift to keep a direction, and press "
                                   "Escape to finish.");
    }

    // Enter is claimed only during a chain, so at other times it stays free for the key bindings.
    bool WantsKey(const KeyboardInputEvent& key) const override {
        return key.keyCode == VirtualKey::Return && IsUnderWay();
    }
    // No key check is needed, as Enter is the only key WantsKey accepts. It ends the chain just as
    // Escape does.
    ToolStep OnKeyDown(const KeyboardInputEvent&) override { return OnEscape(); }
    bool GoesOnFromSteps() const override { return points.size() > 1; }
    ToolStep OnDimension(size_t, double length) override { return ClickAtDistance(points.back(), length); }
    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        ObjectIDs edges;
        // Points are kept in the tool's own space and converted here to that of the context being
        // edited.
        return APIAddPolyline(context.history, context.ToLocal({points.back(), cursor.position}), false, edges);
    }
    // Relies on Apply having drawn the edge to the cursor already. After A, B and C, a click on A
    // draws C to A and then resets, so the next click starts a new chain; a click elsewhere
    // becomes the new last point.
    bool Advance() override {
        if (cursor.position.isEqual(points.front()))
            Reset();
        else
            AddPoint();
        return true;
    }

private:
    SnapRequest GetSnapRequest() const override {
        SnapRequest request = PointTool::GetSnapRequest();
        AddChainSnaps(points, request);
        return request;
    }

    // A click on the last point never commits, which avoids a zero-length edge. It ends a chain of
    // two or more points, so a double click finishes drawing; with only the start placed it does
    // nothing.
    ToolStep OnClick() override {
        if (points.empty())
            AddPoint();
        else if (!cursor.position.isEqual(points.back()))
            return ToolStep::Commit;
        else if (points.size() > 1)
            Reset();
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (!points.empty())
            Preview::DrawRubberBand(overlay, points.back(), cursor);
    }
};

} // namespace

ToolPtr MakeLineTool() {
    return std::make_shared<LineTool>();
}

} // namespace Velmo
