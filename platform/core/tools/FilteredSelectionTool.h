#pragma once

#include "core/tools/MultiSelectAction.h"
#include "core/tools/SelectionTool.h"

namespace Velmo {

/// Picks objects for an action, step by step, under the Back, Next, Confirm and Cancel bar. The bar sends the keys
/// B, N, Enter and Escape. Each click adds an object or takes it away again.
class FilteredSelectionTool final : public SelectionTool {
public:
    /// With `useSelection`, a selection that fits completes the first step at once.
    FilteredSelectionTool(std::unique_ptr<MultiSelectAction> action, ToolType type, bool useSelection);

    ToolType GetType() const override { return type; }
    ToolStep OnStart() override;
    void OnStop() override;
    ToolStep OnRelease(const PointerEvent& event) override;
    bool WantsKey(const KeyboardInputEvent& key) const override;
    ToolStep OnKeyDown(const KeyboardInputEvent& key) override;
    ToolStep OnEscape() override { return Tool::OnEscape(); }
    bool IsUnderWay() const override;
    void Reset() override;
    std::string GetPrompt() const override { return action->GetPrompt(); }
    void DrawPreview(Graphics::Overlay& overlay) const override;

private:
    Gryph::Utils::ObjectTypeFilter GetFilter() const override { return action->GetObjectTypeFilter(); }
    void Choose(const Gryph::ObjectIDs& objects, const PointerEvent& event) override;
    void Click(const std::optional<Picker::Pick>& pick, const PointerEvent& event) override;
    bool Drag(const Picker::Pick&, const PointerEvent&) override { return false; }

    /// The selection, as far as the current step takes it.
    Gryph::GroupInstancePaths GetPicked() const;
    /// Whether the selection holds groups that the current step does not take.
    bool HoldsGroupsLeftOut() const;
    ToolStep CompleteStep();
    void GoBack();
    void ShowBar() const;

    std::unique_ptr<MultiSelectAction> action;
    ToolType type;
    bool useSelection;
};

} // namespace Velmo
