#pragma once

#include "core/selection/Selection.h"
#include "gryph/tools/IModificationTool.h"

#include <string>
#include <vector>

namespace Velmo {

/// What a `FilteredSelectionTool` picks objects for, in one or more steps.
class MultiSelectAction : public Gryph::Tools::IModificationTool {
public:
    /// Completes the current step with these objects, unless there are none.
    bool SetObjectsToModify(const Gryph::GroupInstancePaths& objects) override {
        if (!objects.empty())
            selections.push_back(objects);
        return !objects.empty();
    }
    void RemoveObjectsToModify() override {
        if (!selections.empty())
            selections.pop_back();
    }

    /// The kinds of object that the current step takes.
    virtual Gryph::Utils::ObjectTypeFilter GetObjectTypeFilter() const = 0;
    virtual std::string GetPrompt() const = 0;
    /// Does the work. True keeps the tool on its last step, so that the user can pick again; false ends it.
    virtual bool Finish() = 0;

    virtual bool HasCompletedStep() const { return !selections.empty(); }
    /// Whether a step follows the current one.
    virtual bool HasFurtherSteps() const = 0;
    virtual bool IsOnLastStep() const = 0;
    /// Whether every step has been completed.
    virtual bool IsComplete() const = 0;

    /// What was picked in each completed step, in pick order.
    const std::vector<Gryph::GroupInstancePaths>& GetSelections() const { return selections; }

protected:
    std::vector<Gryph::GroupInstancePaths> selections;
};

} // namespace Velmo
