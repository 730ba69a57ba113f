/*
 * Runs a multi-step action by feeding it the selection, one step at a time. Clicks change the
 * shared Selection, and the keys decide when CompleteStep hands it to the action or GoBack takes
 * the last step out again. The action holds the finished steps and supplies the filter and prompt
 * of the current one, so the selection stands for the current step only. The toolbar is derived
 * from both, and so is refreshed whenever either changes.
 */
#include "core/tools/FilteredSelectionTool.h"

#include "core/notifications/UI.h"
#include "core/tools/EditContext.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

constexpr int kBackKey = 'B';
constexpr int kNextKey = 'N';

} // namespace

FilteredSelectionTool::FilteredSelectionTool(std::unique_ptr<MultiSelectAction> action, ToolType type,
                                             bool useSelection)
    : action(std::move(action)), type(type), useSelection(useSelection) {}

// Objects that the current step's filter does not take are dropped here, so this may be empty
// while something is selected.
GroupInstancePaths FilteredSelectionTool::GetPicked() const {
    const EditContext context = EditContext::Current();
    return context.PathsOf(context.Fit(context.GetSelected(), GetFilter()));
}

// Tries the existing selection as the first step. If that completes the action, it finishes
// without the bar ever showing; otherwise the tool goes on with whatever is still to be picked.
ToolStep FilteredSelectionTool::OnStart() {
    action->Activate();
    GroupInstancePaths picked = useSelection ? GetPicked() : GroupInstancePaths();
    // A limit of 0 means no limit. Too many fitting objects count as none, rather than some being
    // chosen for the user: with a limit of 1 and three that fit, the step starts empty.
    if (const uint64_t most = GetFilter().maxCount; most > 0 && picked.size() > most)
        picked.clear();
    if (!picked.empty() && action->SetObjectsToModify(picked)) {
        if (action->IsComplete()) {
            action->Finish();
            return ToolStep::Cancel;
        }
        // The action has taken these as its first step, so the next step starts with nothing
        // selected.
        picked.clear();
    } else if (useSelection && HoldsGroupsLeftOut()) {
        // The user meant the groups, and is told why they were let go and how to reach what is inside them.
        UI::ShowNotification(action->GetPrompt() + " " +
                                 Tr("Groups do not count: double-click a group to edit the solids inside it, or "
                                    "ungroup it first."),
                             NotificationType::Information);
    }
    // Replaces the selection even when nothing fits, which also lets go of objects the step cannot
    // take. HoldsGroupsLeftOut reads the old selection, so it has to be asked before this.
    Selection::SetSelections(picked);
    ShowBar();
    return ToolStep::Continue;
}

bool FilteredSelectionTool::HoldsGroupsLeftOut() const {
    const EditContext context = EditContext::Current();
    const ObjectIDs taken = context.Fit(context.GetSelected(), GetFilter());
    return std::ranges::any_of(context.GetSelected(), [&](ObjectID object) {
        return context.TypeOf(object) == nObjectType::Instance && std::ranges::count(taken, object) == 0;
    });
}

void FilteredSelectionTool::OnStop() {
    UI::HideSelectionToolbar();
}

// Next is enabled while steps remain and Confirm on the last one, in both cases only with
// something selected. In a two-step action, `further` is true at first; on the second step it is
// false, but a step is completed, so `severalSteps` holds throughout.
void FilteredSelectionTool::ShowBar() const {
    const bool further = action->HasFurtherSteps();
    const bool severalSteps = further || action->HasCompletedStep();
    const bool picked = Selection::HasSelections();
    UI::ShowSelectionToolbar(static_cast<int>(type), action->HasCompletedStep(), further && picked, !further && picked,
                             action->GetPrompt(), severalSteps, severalSteps, true);
}

// Adds the objects if the limit allows, and otherwise starts over with them. With a limit of 2 and
// two selected, one more gives 2 + 1 > 2, so the new one replaces both. Three at once exceed the
// limit by themselves and change nothing.
void FilteredSelectionTool::Choose(const ObjectIDs& objects, const PointerEvent&) {
    const uint64_t most = GetFilter().maxCount;
    const GroupInstancePaths paths = EditContext::Current().PathsOf(objects);
    if (most == 0 || Selection::CountSelections() + paths.size() <= most)
        Selection::AddSelections(paths);
    else if (paths.size() <= most)
        Selection::SetSelections(paths);
}

void FilteredSelectionTool::Click(const std::optional<Picker::Pick>& pick, const PointerEvent& event) {
    if (!pick)
        return;
    if (event.clickCount == 2) {
        // The first click of the two has picked a part; the second takes its solid instead, where solids may be
        // picked. Groups are picked whole by one click, and are not entered.
        const EditContext context = EditContext::Current();
        const ObjectID element = ElementOf(context.Records(), pick->objects.front());
        if (element != pick->objects.front() && context.TypeOf(element) != nObjectType::Instance &&
            GetFilter().bodies) {
            // The part goes first, so that it does not use up the limit: with a limit of 1, 0 + 1
            // still fits the solid.
            Selection::RemoveSelections(context.PathsOf(pick->objects));
            Choose({element}, event);
        }
        // Ends every double click here, as falling through would toggle what the first click has
        // just changed.
        return;
    }
    // The first path decides for the whole pick, so its objects are added or removed together.
    const GroupInstancePaths paths = EditContext::Current().PathsOf(pick->objects);
    if (Selection::IsSelected(paths.front()))
        Selection::RemoveSelections(paths);
    else
        Choose(pick->objects, event);
}

ToolStep FilteredSelectionTool::OnRelease(const PointerEvent& event) {
    // The base class handles the release first, so that the buttons reflect the selection it
    // leaves behind.
    SelectionTool::OnRelease(event);
    const bool further = action->HasFurtherSteps();
    const bool picked = Selection::HasSelections();
    UI::EnableSelectionToolbarButtons(action->HasCompletedStep(), further && picked, !further && picked);
    return ToolStep::Continue;
}

bool FilteredSelectionTool::WantsKey(const KeyboardInputEvent& key) const {
    return key.modifiers == KeyboardModifier::None &&
           (key.keyCode == VirtualKey::Return || key.keyCode == kNextKey || key.keyCode == kBackKey);
}

// Expects only keys that WantsKey lets through. Enter completes any step, whereas N does nothing
// on the last one, so it cannot finish the action.
ToolStep FilteredSelectionTool::OnKeyDown(const KeyboardInputEvent& key) {
    if (key.keyCode == kBackKey)
        GoBack();
    else if (key.keyCode == VirtualKey::Return || action->HasFurtherSteps())
        return CompleteStep();
    return ToolStep::Continue;
}

// Hands the selection to the action. If the action refuses it, the prompt is shown again and the
// selection stays for the user to correct.
ToolStep FilteredSelectionTool::CompleteStep() {
    if (!action->IsComplete() && !action->SetObjectsToModify(GetPicked())) {
        UI::ShowNotification(action->GetPrompt(), NotificationType::Information);
        return ToolStep::Continue;
    }
    if (!action->IsComplete()) {
        Selection::ClearSelections();
        ShowBar();
    } else if (action->Finish()) {
        // A true result from Finish keeps the tool running, with the last step open again and its
        // objects selected.
        GoBack();
    } else {
        return ToolStep::Cancel;
    }
    return ToolStep::Continue;
}

void FilteredSelectionTool::GoBack() {
    if (!action->HasCompletedStep())
        return;
    // Has to be read before the removal below, which takes this step off the list. Whatever was
    // picked for the current step is replaced.
    Selection::SetSelections(action->GetSelections().back());
    action->RemoveObjectsToModify();
    ShowBar();
}

bool FilteredSelectionTool::IsUnderWay() const {
    return action->HasCompletedStep() || Selection::HasSelections() || !outline.empty();
}

void FilteredSelectionTool::Reset() {
    SelectionTool::Reset();
    // Steps come off one at a time, so that the action undoes each as it would for Back.
    while (!action->GetSelections().empty())
        action->RemoveObjectsToModify();
    Selection::ClearSelections();
    ShowBar();
}

// Objects of completed steps are no longer selected, so they get a colour of their own to stay
// visible.
void FilteredSelectionTool::DrawPreview(Graphics::Overlay& overlay) const {
    for (const GroupInstancePaths& step : action->GetSelections())
        overlay.AddObjects(step, {245, 160, 40, 110}, {{225, 130, 10, 255}, 2.5f});
    SelectionTool::DrawPreview(overlay);
}

} // namespace Velmo
