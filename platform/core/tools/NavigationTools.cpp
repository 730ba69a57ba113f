/*
 * Provides camera tools that work by dragging, and one that also flies by keyboard. A press starts
 * a drag of the tool's kind, moves feed it and the release ends it; the handlers never commit, so
 * the tool stays active. The flying tool collects held keys and turns them into a camera step on
 * each tick.
 */
#include "core/cameras/Navigation.h"
#include "core/tools/NavigationDrag.h"
#include "core/tools/ToolFactories.h"
#include "lingvel/I18N.h"

#include <set>

namespace Velmo {
namespace {

/// Moves the camera with the left button.
class NavigationTool : public Tool {
public:
    NavigationTool(ToolType kind, const char* prompt) : kind(kind), prompt(prompt) {}

    ToolType GetType() const override { return kind; }
    std::string GetPrompt() const override { return Tr(prompt); }

    ToolStep OnPress(const PointerEvent& event) override {
        drag.emplace(kind, event.position);
        return ToolStep::Continue;
    }
    ToolStep OnMove(const PointerEvent& event) override {
        // Without a press there is no drag, and plain pointer movement leaves the camera alone.
        if (drag)
            drag->MoveTo(event.position);
        return ToolStep::Continue;
    }
    ToolStep OnRelease(const PointerEvent&) override {
        drag.reset();
        return ToolStep::Continue;
    }

private:
    ToolType kind;
    // Kept untranslated and passed through Tr on each request. The tool does not own the text, so
    // it must outlive the tool, as string literals do.
    const char* prompt;
    std::optional<NavigationDrag> drag;
};

/// Walks the camera while keys are held, and looks around with the left button.
class FlyThroughTool final : public NavigationTool {
public:
    FlyThroughTool()
        : NavigationTool(ToolType::Swivel, TrNoop("Move with W, A, S and D or the arrow keys, rise with E and sink "
                                                  "with Q. Hold Shift to hurry. Drag to look around.")) {}

    // Only the reported type differs: the base still holds Swivel as its kind, which is what makes
    // a drag look around.
    ToolType GetType() const override { return ToolType::FlyThrough; }
    ToolType GetSubType() const override { return ToolType::Swivel; }

    bool WantsKey(const KeyboardInputEvent& key) const override {
        // Shift has no direction of its own but is wanted too, because OnTick looks for it among
        // the held keys. Combinations with Control or Alt are declined.
        return !HasModifier(key.modifiers, KeyboardModifier::Control | KeyboardModifier::Alt) &&
               (key.keyCode == VirtualKey::Shift || !DirectionOf(key.keyCode).isNull());
    }
    ToolStep OnKeyDown(const KeyboardInputEvent& key) override {
        // A set, so repeated key-down events for a held key change nothing and one key-up clears
        // it.
        heldKeys.insert(key.keyCode);
        return ToolStep::Continue;
    }
    void OnKeyUp(int key) override { heldKeys.erase(key); }

    void OnTick(float seconds) override {
        Gryph::Vector3d direction;
        // Directions add up without being normalised: W and S cancel out, while W and D give (1,
        // 1, 0).
        for (const int key : heldKeys)
            direction += DirectionOf(key);
        const double speed = heldKeys.contains(VirtualKey::Shift) ? kHurriedFeetPerSecond : kFeetPerSecond;
        // Scaling by the elapsed time keeps the speed independent of the tick rate: 0.05 seconds
        // moves 1 foot, or 4 feet with Shift.
        const Gryph::Vector3d step = direction * (speed * seconds);
        // Fly takes forward before right, so y is passed ahead of x.
        if (!step.isNull())
            Navigation::Fly(step.y, step.x, step.z);
    }

private:
    static constexpr double kFeetPerSecond = 20;
    static constexpr double kHurriedFeetPerSecond = 80;

    /// Right, forward and up.
    static Gryph::Vector3d DirectionOf(int key) {
        switch (key) {
        case 'W':
        case VirtualKey::Up: return {0, 1, 0};
        case 'S':
        case VirtualKey::Down: return {0, -1, 0};
        case 'A':
        case VirtualKey::Left: return {-1, 0, 0};
        case 'D':
        case VirtualKey::Right: return {1, 0, 0};
        case 'E':
        case VirtualKey::PageUp: return {0, 0, 1};
        case 'Q':
        case VirtualKey::PageDown: return {0, 0, -1};
        default: return {};
        }
    }

    std::set<int> heldKeys;
};

} // namespace

ToolPtr MakeOrbitTool() {
    return std::make_shared<NavigationTool>(ToolType::Orbit, TrNoop("Drag to orbit the model."));
}

ToolPtr MakePanTool() {
    return std::make_shared<NavigationTool>(ToolType::Pan, TrNoop("Drag to pan the view."));
}

ToolPtr MakeZoomTool() {
    return std::make_shared<NavigationTool>(ToolType::Zoom, TrNoop("Drag up to zoom in, and down to zoom out."));
}

ToolPtr MakeSwivelTool() {
    return std::make_shared<NavigationTool>(ToolType::Swivel, TrNoop("Drag to look around."));
}

ToolPtr MakeFlyThroughTool() {
    return std::make_shared<FlyThroughTool>();
}

} // namespace Velmo
