/*
 * Builds tools that gather objects step by step and then act on them. The number of selections
 * stored so far tells which step is current, and with it the prompt, the filter and the minimum.
 * One factory runs an edit as an operation on the picks; the other uses the picks to make the tool
 * that takes over, and skips the asking when the current selection fits.
 */
#include "core/tools/SelectionOperation.h"

#include "core/tools/FilteredSelectionTool.h"
#include "core/tools/ToolManager.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Picks in fixed steps, and then calls a function that says whether it worked.
class SteppedAction final : public MultiSelectAction {
public:
    SteppedAction(std::vector<PickStep> steps, std::function<bool(const Picks&)> work)
        : steps(std::move(steps)), work(std::move(work)) {}

    bool SetObjectsToModify(const GroupInstancePaths& objects) override {
        // The minimum is checked first, so too small a pick never reaches the base class.
        return objects.size() >= GetStep().minimum && MultiSelectAction::SetObjectsToModify(objects);
    }
    Utils::ObjectTypeFilter GetObjectTypeFilter() const override { return GetStep().filter; }
    std::string GetPrompt() const override { return Tr(GetStep().prompt); }
    bool HasFurtherSteps() const override { return selections.size() + 1 < steps.size(); }
    bool IsOnLastStep() const override { return selections.size() + 1 == steps.size(); }
    bool IsComplete() const override { return selections.size() == steps.size(); }

    bool Finish() override {
        Picks picks;
        for (const GroupInstancePaths& paths : selections)
            picks.push_back(EditContext::Current().ObjectsOf(paths));
        // The answer is reversed: false after the work has succeeded, true when it has not.
        return !work(picks);
    }

private:
    // After the last step the count equals the number of steps, so the index is held at the last
    // one. There must be at least one step.
    const PickStep& GetStep() const { return steps[std::min(selections.size(), steps.size() - 1)]; }

    std::vector<PickStep> steps;
    std::function<bool(const Picks&)> work;
};

ToolPtr MakeSteppedTool(ToolType type, std::vector<PickStep> steps, std::function<bool(const Picks&)> work) {
    return std::make_shared<FilteredSelectionTool>(std::make_unique<SteppedAction>(std::move(steps), std::move(work)),
                                                   type, true);
}

} // namespace

ToolPtr MakeOperationTool(ToolType type, const char* undoName, std::vector<PickStep> steps,
                          std::function<Result(const EditContext&, const Picks&)> edit) {
    // Only the pointer to the name is kept, so the text must outlive the tool, as a string literal
    // does.
    return MakeSteppedTool(type, std::move(steps), [undoName, edit](const Picks& picks) {
        return RunOperation(Tr(undoName), [&] { return edit(EditContext::Current(), picks); });
    });
}

ToolPtr WithSelection(ToolType type, PickStep step, std::function<ToolPtr(const ObjectIDs&)> make) {
    const EditContext context = EditContext::Current();
    const ObjectIDs selected = context.Fit(context.GetSelected(), step.filter);
    // A maxCount of 0 means no upper limit.
    if (selected.size() >= step.minimum && (step.filter.maxCount == 0 || selected.size() <= step.filter.maxCount))
        return make(selected);
    return MakeSteppedTool(type, {step}, [make](const Picks& picks) {
        ToolManager::Instance().SetNewActiveTool(make(picks.front()));
        return true;
    });
}

} // namespace Velmo
