/*
 * Runs an edit inside a StateManager; a failed attempt returns before Apply, so the scope ends
 * without a state.
 */
#include "core/undo/UndoStep.h"

#include "core/undo/UndoManagement.h"
#include "gryph/model/Transaction.h"

namespace Velmo::UndoManagement {

bool InUndoStep(const std::string& name, const std::function<void()>& edit) {
    StateManager state;
    if (!Gryph::Attempt(edit))
        return false;
    state.Apply(name);
    return true;
}

} // namespace Velmo::UndoManagement
