/*
 * Collects pointer positions into an outline and selects what Picker finds inside it. The outline
 * can be drawn by dragging, or by clicking once, moving and clicking again. Either way Close makes
 * the choice and ends the tool.
 */
#include "core/tools/SelectionTool.h"
#include "core/tools/ToolFactories.h"
#include "lingvel/I18N.h"

namespace Velmo {
namespace {

/// Selects what lies inside a freehand outline.
class LassoTool final : public SelectionTool {
public:
    ToolType GetType() const override { return ToolType::Lasso; }
    std::string GetPrompt() const override { return Tr("Draw an outline around the objects to select."); }
    bool IsUnderWay() const override { return !outline.empty(); }
    ToolStep OnEscape() override { return Tool::OnEscape(); }

    ToolStep OnPress(const PointerEvent& event) override {
        // A press with an outline already open is the second click of the click-move-click way.
        if (IsUnderWay())
            return Close(event);
        outline = {event.position};
        return ToolStep::Continue;
    }
    ToolStep OnMove(const PointerEvent& event) override {
        // Repeated positions are skipped, so that the outline gets no zero-length sides from them.
        if (IsUnderWay() && outline.back() != event.position)
            outline.push_back(event.position);
        return ToolStep::Continue;
    }
    ToolStep OnRelease(const PointerEvent& event) override {
        // A release without a drag was just the first click, so the outline stays open and follows
        // the pointer.
        return IsUnderWay() && event.dragged ? Close(event) : ToolStep::Continue;
    }

private:
    ToolStep Close(const PointerEvent& event) {
        outline.push_back(event.position);
        Choose(Picker::PickInside(outline, GetFilter()), event);
        return ToolStep::Cancel;
    }
};

} // namespace

ToolPtr MakeLassoTool() {
    return std::make_shared<LassoTool>();
}

} // namespace Velmo
