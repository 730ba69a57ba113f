/*
 * Holds at most one StateManager between script calls: OpenState() fills the slot, ApplyState()
 * commits it, and DropScriptState() destroys it unapplied, which rolls its edits back.
 */
#include "core/undo/ScriptState.h"

#include "core/undo/UndoManagement.h"

#include <memory>

namespace Velmo::UndoManagement {
namespace {

std::unique_ptr<StateManager>& OpenScriptState() {
    static std::unique_ptr<StateManager> state;
    return state;
}

} // namespace

bool OpenState() {
    std::unique_ptr<StateManager>& state = OpenScriptState();
    if (state)
        return false;
    state = std::make_unique<StateManager>();
    return true;
}

bool ApplyState(const std::string& name, bool mergeWithPrevious) {
    // Moved out first, so the slot is already free while Apply() commits.
    const std::unique_ptr<StateManager> state = std::move(OpenScriptState());
    if (!state)
        return false;
    state->Apply(name, {}, mergeWithPrevious);
    return true;
}

bool DropScriptState() {
    return std::exchange(OpenScriptState(), nullptr) != nullptr;
}

} // namespace Velmo::UndoManagement
