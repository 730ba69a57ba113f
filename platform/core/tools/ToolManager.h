#pragma once

#include "core/messages/MessageListener.h"
#include "core/tools/DragHandle.h"
#include "core/tools/Tool.h"

#include <functional>

namespace Velmo {

/// Holds the active tool and does for it what all tools share: undo steps, error reports, previews, dimensions,
/// the status text and the tool messages. When no other tool is active, the selection tool is.
class ToolManager : private MessageListener {
public:
    static ToolManager& Instance();

    /// Ends the active tool and starts this one. False if it ends at once.
    bool SetNewActiveTool(std::shared_ptr<Tool> tool);
    /// Goes back to the selection tool.
    void Clear();
    Tool& GetActiveTool();
    /// The active tool's options. Each keeps the tool, whose variables it edits, alive.
    ToolOptions GetOptions();

    /// Gives the active tool an event, does what it answers, and shows its new state. When the edit that the event
    /// asks for is refused, `onRefused` runs before the tool is shown.
    void Dispatch(const std::function<ToolStep(Tool&)>& event, const std::function<void()>& onRefused = {});
    /// Drops the operation under way, or else ends the tool.
    void Escape();

    /// Asks the window for the editor of the next dimension, holding `typedText` or else the dimension's value.
    /// False when the tool has nothing to edit.
    bool OpenDimensionEditor(const std::string& typedText);
    bool SetDimension(uint64_t id, const std::string& text);

    /// The handle is offered every left press for as long as it lives.
    void AddDragHandle(std::weak_ptr<DragHandle> handle);
    /// The first handle that takes this press, or null.
    std::shared_ptr<DragHandle> GrabHandle(const PointerEvent& event);

    void Initialize();
    void Terminate();
    /// Shows the active tool's state afresh.
    void Refresh();

private:
    void Stop();
    void OnModelChanged();

    std::shared_ptr<Tool> active;
    std::vector<std::weak_ptr<DragHandle>> handles;
    ToolType shownSubType = ToolType::None;
    /// Whether the active tool has outlived its start, and so has been announced.
    bool announced = false;
    /// Above 0 while a tool handles an event, when changes of the model are the tool's own.
    int dispatchDepth = 0;
};

} // namespace Velmo
