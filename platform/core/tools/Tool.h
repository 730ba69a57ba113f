#pragma once

#include "core/graphics/Overlay.h"
#include "core/tools/Dimension.h"
#include "core/tools/Input.h"
#include "core/tools/ToolType.h"
#include "gryph/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gryph::Tools {
class ToolOption;
}

namespace Velmo {

/// What a tool wants after an event.
enum class ToolStep {
    Continue,
    /// The operation is complete: the manager calls `Apply` as one undo step, and then `Advance`.
    Commit,
    /// The tool has ended.
    Cancel,
};

using ToolOptions = std::vector<std::shared_ptr<Gryph::Tools::ToolOption>>;

/// A small state machine that turns input into an operation. The tool manager owns undo, navigation, the
/// dimension editor and all messages, and after every event asks the tool what to show. A tool that takes points
/// derives from `PointTool`.
class Tool {
public:
    virtual ~Tool() = default;

    virtual ToolType GetType() const = 0;
    virtual ToolType GetSubType() const { return ToolType::None; }

    virtual ToolStep OnStart() { return ToolStep::Continue; }
    /// The tool has ended or was replaced.
    virtual void OnStop() {}

    virtual ToolStep OnMove(const PointerEvent&) { return ToolStep::Continue; }
    /// The left button; the others navigate.
    virtual ToolStep OnPress(const PointerEvent&) { return ToolStep::Continue; }
    virtual ToolStep OnRelease(const PointerEvent&) { return ToolStep::Continue; }
    /// Whether the tool takes this key, which then goes to `OnKeyDown` instead of the key bindings.
    virtual bool WantsKey(const KeyboardInputEvent&) const { return false; }
    virtual ToolStep OnKeyDown(const KeyboardInputEvent&) { return ToolStep::Continue; }
    virtual void OnKeyUp(int /*key*/) {}
    virtual void OnTick(float /*seconds*/) {}
    /// The user typed a value for the dimension with this index: feet, radians or a factor.
    virtual ToolStep OnDimension(size_t /*index*/, double /*value*/) { return ToolStep::Continue; }
    /// Holds what a typed value may change. Calling the result puts the tool back as it was, with its preview
    /// following the pointer again, when the edit that the value asked for was refused.
    virtual std::function<void()> Keep() {
        return [] {};
    }
    /// Drops the operation under way, or else ends the tool.
    virtual ToolStep OnEscape() {
        if (!IsUnderWay())
            return ToolStep::Cancel;
        Reset();
        return ToolStep::Continue;
    }

    virtual bool IsUnderWay() const { return false; }
    /// Whether the operation under way goes on from undo steps that it has made, as a line goes on from its last
    /// segment. Undo then takes the last of them back; otherwise it drops only the operation.
    virtual bool GoesOnFromSteps() const { return false; }
    /// Drops the operation under way.
    virtual void Reset() {}
    /// Makes the edit. After a bad result or a `Gryph::Error` the user is told why, the model is as it was, and the
    /// tool goes on.
    virtual Gryph::Result Apply() { return {}; }
    /// The name of the undo step that `Apply` makes.
    virtual std::string GetUndoName() const { return {}; }
    /// Gets ready for the next operation; false ends the tool instead.
    virtual bool Advance() {
        Reset();
        return true;
    }
    /// The model was changed by something else, such as Undo. False ends the tool.
    virtual bool OnModelChanged() {
        Reset();
        return true;
    }

    /// The next step, for the status bar.
    virtual std::string GetPrompt() const = 0;
    virtual void DrawPreview(Graphics::Overlay&) const {}
    virtual std::vector<Dimension> GetDimensions() const { return {}; }
    virtual ToolOptions GetOptions() const { return {}; }
    /// How many elements the next click may write besides those selected, such as the copies that a paste places, so
    /// that the window shows the wait cursor while it writes very many.
    virtual std::size_t CountElementsToWrite() const { return 0; }
};

} // namespace Velmo
