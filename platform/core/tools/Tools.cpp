/*
 * Connects the tools to commands, to scripts and to the life cycle of the program. Initialize
 * registers the commands, most of which lead to StartTool and from there to the ToolManager, which
 * holds the active tool. GetArea hands out the functions for starting, ending, closing and
 * ticking.
 */
#include "core/tools/Tools.h"

#include "core/app/Area.h"
#include "core/axes/Axes.h"
#include "core/clipboard/Clipboard.h"
#include "core/commands/Commands.h"
#include "core/tools/EditContext.h"
#include "core/tools/Events.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/ToolTable.h"
#include "core/undo/UndoManagement.h"
#include "gryph/inference/InferenceEngine.h"
#include "gryph/journal/JournalCall.h"
#include "lingvel/I18N.h"

namespace Velmo {
namespace Tools {
namespace {

void ClearInferences() {
    Gryph::InferenceEngine::inst().GetInputPointFinder().Reset();
    ToolManager::Instance().Refresh();
}

/// Undo in the middle of an operation that has made no step yet, such as a line after its first click, drops that
/// operation and leaves the steps before it alone.
void UndoOrDropOperation() {
    ToolManager& manager = ToolManager::Instance();
    // A tool that is idle, or that goes on from steps already made, takes the ordinary undo
    // instead.
    if (const Tool& tool = manager.GetActiveTool(); tool.IsUnderWay() && !tool.GoesOnFromSteps())
        manager.Escape();
    else
        UndoManagement::Undo();
}

void Initialize() {
    ToolManager::Instance().Initialize();
    // The undo area, which starts before this one, registered the command to roll the model alone.
    Commands::Register(kEditUndo, UndoOrDropOperation);
    // The lambda copies the type and looks up the row again when the command runs.
    for (const ToolEntry& entry : GetToolTable())
        for (const char* command : entry.commands)
            if (command)
                Commands::Register(command, [type = entry.type] { StartTool(type); });

    Commands::Register(kToolsArray, [] { kArrayToolRequest.Broadcast(); });
    Commands::Register(kGroupFlatten, UngroupModel);
    Commands::Register(kResetAxes, [] { RunOperation(Tr("Reset Axes"), Axes::ResetWorkingAxes); });
    Commands::Register(kClearInferences, ClearInferences);
    Commands::Register(kEditDelete, Edit::Delete);
    Commands::Register(kEditSelectAll, Edit::SelectAll);
}

void Terminate() {
    Events::Reset();
    ToolManager::Instance().Terminate();
}

void Close() {
    // Closing drops the event state and returns to the selection tool, but unlike Terminate it
    // keeps the manager's subscriptions and drag handles.
    Events::Reset();
    ClearTools();
}

} // namespace

bool StartTool(ToolType type) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoStartTool, "Velmo.Tools.StartTool", type);
    const auto entry = std::ranges::find(GetToolTable(), type, &ToolEntry::type);
    // Types without a row and rows without a factory end here, with the active tool untouched.
    if (entry == GetToolTable().end() || !entry->make)
        return false;
    // The manager's answer is not passed on, so the result is true even for a tool that finishes
    // or cancels during its own start.
    ToolManager::Instance().SetNewActiveTool(entry->make());
    return true;
}

void ClearTools() {
    ToolManager::Instance().Clear();
}

ToolType GetActiveToolType() {
    return ToolManager::Instance().GetActiveTool().GetType();
}

ToolType GetActiveToolSubType() {
    return ToolManager::Instance().GetActiveTool().GetSubType();
}

ToolOptions GetActiveToolOptions() {
    return ToolManager::Instance().GetOptions();
}

bool IsInContinuousAction() {
    return Events::IsDraggingHandle();
}

Area GetArea() {
    return {.name = "tools", .initialize = Initialize, .terminate = Terminate, .closing = Close, .tick = Events::Tick};
}

} // namespace Tools

bool HandleHUDTextInput(uint64_t dimensionId, std::string text) {
    return ToolManager::Instance().SetDimension(dimensionId, text);
}

} // namespace Velmo
