#pragma once

#include "core/tools/EditContext.h"
#include "core/tools/ToolFactories.h"

namespace Velmo {

/// One round of picking.
struct PickStep {
    /// English; it is translated when shown.
    const char* prompt;
    Gryph::Utils::ObjectTypeFilter filter;
    size_t minimum = 1;
};

/// What was picked in each step.
using Picks = std::vector<Gryph::ObjectIDs>;

/// A tool that takes the selection for its first step if it fits, asks for the rest, and then runs `edit` as one undo
/// step. After a bad result the user may pick again.
ToolPtr MakeOperationTool(ToolType type, const char* undoName, std::vector<PickStep> steps,
                          std::function<Gryph::Result(const EditContext&, const Picks&)> edit);

/// The tool that `make` makes for the selection, after asking for a selection if the current one does not fit.
ToolPtr WithSelection(ToolType type, PickStep step, std::function<ToolPtr(const Gryph::ObjectIDs&)> make);

} // namespace Velmo
