#pragma once

#include "core/tools/Picker.h"
#include "core/tools/Tool.h"

namespace Velmo {

/// Selects by click, double click and window, and hands a drag on an object over to the tool that moves it.
class SelectionTool : public Tool {
public:
    ToolType GetType() const override { return ToolType::Selection; }
    ToolStep OnMove(const PointerEvent& event) override;
    ToolStep OnPress(const PointerEvent& event) override;
    ToolStep OnRelease(const PointerEvent& event) override;
    /// Drops the window being dragged, or else the selection.
    ToolStep OnEscape() override;
    /// A distance typed after a click on a face, or a window around faces, pushes or pulls them.
    bool WantsKey(const KeyboardInputEvent& key) const override;
    ToolStep OnKeyDown(const KeyboardInputEvent& key) override;
    void Reset() override;
    std::string GetPrompt() const override;
    void DrawPreview(Graphics::Overlay& overlay) const override;

protected:
    virtual Gryph::Utils::ObjectTypeFilter GetFilter() const;
    /// The user has picked these objects of the edited group, perhaps none.
    virtual void Choose(const Gryph::ObjectIDs& objects, const PointerEvent& event);
    virtual void Click(const std::optional<Picker::Pick>& pick, const PointerEvent& event);
    /// A drag has begun on an object. False makes it a window instead.
    virtual bool Drag(const Picker::Pick& pick, const PointerEvent& event);

    /// The outline of the window being dragged; empty when there is none.
    std::vector<Gryph::Point2d> outline;

private:
    void Hover(const PointerEvent& event);
    void DoubleClick(const std::optional<Picker::Pick>& pick, const PointerEvent& event);

    bool pressed = false;
    /// The face that a typed distance pushes, as the last click picked it or inside the first face of the last
    /// window, while the selection is still what that click or window made it.
    std::optional<Picker::Pick> heldFace;
    Gryph::ObjectIDs heldSelection;
    bool showsToggleCursor = false;
};

} // namespace Velmo
