/*
 * Runs the one active tool. Events reach it through Dispatch, which calls the tool, carries out a
 * Commit as an undoable operation, and then either redraws the tool or puts the selection tool in
 * its place. Refresh sends the tool's preview, dimensions and prompt to the overlay and the status
 * bar. Two members tie these steps together: `announced` holds back drawing and messages until a
 * tool has survived its start, and `dispatchDepth` keeps changes made during an event from coming
 * back as outside changes.
 */
#include "core/tools/ToolManager.h"

#include "core/app/AppMessages.h"
#include "core/app/Settings.h"
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/tools/EditContext.h"
#include "core/tools/SelectionTool.h"
#include "core/tools/ToolMessages.h"
#include "gryph/AppHelper.h"
#include "gryph/ModelChangeData.h"
#include "gryph/inference/InferenceEngine.h"
#include "lingvel/I18N.h"

#include <QScopeGuard>

namespace Velmo {
namespace {

constexpr const char* kOverlayName = "Tool";

ToolTypes TypesOf(const Tool& tool) {
    return {tool.GetType(), tool.GetSubType()};
}

/// Beside the dimension rather than over it, and inside the view.
Gryph::Point2d EditorPosition(const Dimension& dimension) {
    const Gryph::Point2d position = Cameras::WorldToScreen(dimension.GetPosition());
    // A dimension at (0.9, 0.5) moves to (0.96, 0.58), and the clamp then brings that to (0.7,
    // 0.58).
    return {std::clamp(position.x + 0.06, 0.05, 0.7), std::clamp(position.y + 0.08, 0.1, 0.8)};
}

} // namespace

ToolManager& ToolManager::Instance() {
    static ToolManager manager;
    return manager;
}

void ToolManager::Initialize() {
    On(kModelChanged, [this](const Gryph::ModelChangeData& change) {
        // Transient changes must not get through, because OnModelChanged resets the input point
        // finder and may end the tool.
        if (change.kind != Gryph::ChangeKind::Transient)
            OnModelChanged();
    });
    On(kInContextEditing, [this] { OnModelChanged(); });
    On(kDimensionEditUnderWay, [this] { Refresh(); });
    On(kUnitTypeChanged, [this] { Refresh(); });
}

void ToolManager::Terminate() {
    Stop();
    handles.clear();
    MessageBroadcaster::UnsubscribeFromAll(this);
}

Tool& ToolManager::GetActiveTool() {
    if (!active) {
        // This fallback is put in place without OnStart or kToolGotFocus. Marking it as announced
        // lets Refresh draw it and makes Stop report its removal.
        active = std::make_shared<SelectionTool>();
        announced = true;
    }
    return *active;
}

ToolOptions ToolManager::GetOptions() {
    ToolOptions options = GetActiveTool().GetOptions();
    // The new pointer still points at the same option, but it shares ownership of a pair that
    // holds both the tool and the original pointer. Neither can be destroyed while a caller keeps
    // the option.
    for (auto& option : options)
        option = {std::make_shared<std::pair<std::shared_ptr<Tool>, ToolOptions::value_type>>(active, option),
                  option.get()};
    return options;
}

void ToolManager::Stop() {
    // `active` is emptied before OnStop runs, so a nested Stop returns at once, while the local
    // pointer keeps the tool alive to the end of this function.
    const std::shared_ptr<Tool> tool = std::exchange(active, nullptr);
    if (!tool)
        return;
    tool->OnStop();
    Selection::ClearPreSelections();
    Graphics::RemoveOverlay(kOverlayName);
    // A tool that ended during its own start was never announced, so its removal is not reported
    // either.
    if (std::exchange(announced, false))
        kToolRemoved.Broadcast(TypesOf(*tool));
}

bool ToolManager::SetNewActiveTool(std::shared_ptr<Tool> tool) {
    Stop();
    Gryph::InferenceEngine::inst().GetInputPointFinder().Reset();
    active = tool;
    announced = false;
    Dispatch([](Tool& started) { return started.OnStart(); });
    // OnStart may already have led to another tool. If it answers Commit and Advance then returns
    // false, Dispatch has installed the selection tool by now. `announced` and `shownSubType`
    // belong to that successor, so this must return before it touches them.
    if (active != tool)
        return false;

    announced = true;
    // Set before Refresh, which would otherwise see a changed sub-type and send kToolModeChanged
    // right after kToolGotFocus.
    shownSubType = tool->GetSubType();
    kToolGotFocus.Broadcast(TypesOf(*tool));
    Refresh();
    return true;
}

void ToolManager::Clear() {
    SetNewActiveTool(std::make_shared<SelectionTool>());
}

void ToolManager::Dispatch(const std::function<ToolStep(Tool&)>& event, const std::function<void()>& onRefused) {
    GetActiveTool();
    // The tool may start another while it runs, and must outlive that.
    const std::shared_ptr<Tool> tool = active;
    ToolStep step = ToolStep::Continue;
    {
        ++dispatchDepth;
        // The guard lowers the depth even if the event throws. Otherwise OnModelChanged would
        // ignore the model from then on.
        const auto leave = qScopeGuard([this] { --dispatchDepth; });
        step = event(*tool);
        if (step == ToolStep::Commit) {
            // After a successful edit, Advance decides whether the tool goes on. After a refused
            // one, `step` stays Commit, so the tool remains active and is shown again below.
            if (RunOperation(tool->GetUndoName(), [&] { return tool->Apply(); }))
                step = tool->Advance() ? ToolStep::Continue : ToolStep::Cancel;
            else if (onRefused)
                onRefused();
        }
    }
    // If the event has started another tool, a Cancel from the old one must not end the new one,
    // which is refreshed instead.
    if (step == ToolStep::Cancel && active == tool)
        Clear();
    else
        Refresh();
}

void ToolManager::Escape() {
    Dispatch([](Tool& tool) { return tool.OnEscape(); });
}

void ToolManager::OnModelChanged() {
    // Dispatch raises the depth, so a change that arrives while a tool handles an event stops
    // here. That includes changes made inside the tool's own OnModelChanged, which therefore
    // cannot recurse.
    if (!active || dispatchDepth > 0)
        return;
    Gryph::InferenceEngine::inst().GetInputPointFinder().Reset();
    Dispatch([](Tool& tool) { return tool.OnModelChanged() ? ToolStep::Continue : ToolStep::Cancel; });
}

void ToolManager::Refresh() {
    if (!active || !announced)
        return;
    const std::shared_ptr<Tool> tool = active;
    Graphics::Overlay overlay;
    tool->DrawPreview(overlay);
    if (GetShowEditableDimensions())
        DrawDimensions(overlay, tool->GetDimensions());
    Graphics::SetOverlay(kOverlayName, std::move(overlay));

    // The exchange stores the current sub-type and returns the one shown last, so the message goes
    // out once for each change.
    if (std::exchange(shownSubType, tool->GetSubType()) != tool->GetSubType())
        kToolModeChanged.Broadcast(TypesOf(*tool));

    // Sent each time, because menus and tool buttons write over the status bar.
    std::string prompt = tool->GetPrompt();
    if (!tool->GetOptions().empty())
        prompt += " " + Tr("Hit Tab to access Tool Options");
    kShowTooltip.Broadcast({prompt, Gryph::Utils::TooltipType::StatusBar});
}

bool ToolManager::OpenDimensionEditor(const std::string& typedText) {
    const std::vector<Dimension> dimensions = GetActiveTool().GetDimensions();
    // The next dimension is the first one not typed yet: with typed flags {true, false} the editor
    // gets id 1. When all are typed, typed text is turned down, but an empty text still opens the
    // editor if the tool has options.
    const auto next = std::ranges::find(dimensions, false, &Dimension::typed);
    const bool hasDimension = next != dimensions.end();
    if (!hasDimension && (!typedText.empty() || active->GetOptions().empty()))
        return false;

    const Dimension dimension = hasDimension ? *next : Dimension();
    // The editor starts from the text that the view shows, so that OK gives the length that the user read.
    std::string text = typedText.empty() && hasDimension ? dimension.GetText(true) : typedText;
    kShowDimensionEditor.Broadcast({
        {kShowDimensionEditorDimIDArg, hasDimension ? static_cast<uint64_t>(next - dimensions.begin()) : kNoDimension},
        {kShowDimensionEditorTextArg, std::move(text)},
        {kShowDimensionEditorDimTypeArg, static_cast<uint64_t>(dimension.type)},
        {kShowDimensionEditorScreenPosArg, hasDimension ? EditorPosition(dimension) : Gryph::Point2d{0.4, 0.3}},
        {kShowDimensionEditorTabKeyArg, typedText.empty()},
    });
    Refresh();
    return true;
}

bool ToolManager::SetDimension(uint64_t id, const std::string& text) {
    const std::vector<Dimension> dimensions = GetActiveTool().GetDimensions();
    const std::optional<double> value = id < dimensions.size() ? dimensions[id].Parse(text) : std::nullopt;
    // Keep is called before Dispatch begins, and so before OnDimension can alter the tool. What it
    // returns runs only if the edit is refused. The result below tells whether the text was
    // parsed, not whether the edit went through.
    if (value)
        Dispatch([&](Tool& tool) { return tool.OnDimension(id, *value); }, active->Keep());
    return value.has_value();
}

void ToolManager::AddDragHandle(std::weak_ptr<DragHandle> handle) {
    std::erase_if(handles, [](const auto& known) { return known.expired(); });
    handles.push_back(std::move(handle));
}

std::shared_ptr<DragHandle> ToolManager::GrabHandle(const PointerEvent& event) {
    // The loop walks a copy, so a Grab that adds a handle cannot invalidate it. Handles are tried
    // in the order in which they were added.
    for (const std::weak_ptr<DragHandle>& known : std::vector(handles))
        if (std::shared_ptr<DragHandle> handle = known.lock(); handle && handle->Grab(event))
            return handle;
    return nullptr;
}

} // namespace Velmo
