#pragma once

#include <string>

/// An undo state that a script opens and applies in two calls, so that several calls become one step, as a tool's
/// edits are. A journal replays a tool's state this way. The state lasts no longer than the script that opened it.
namespace Velmo::UndoManagement {

/// False when a script's state is open already.
bool OpenState();
/// Makes the edits since OpenState() one state of that name; `mergeWithPrevious` as for StateManager::Apply. False
/// when no state is open.
bool ApplyState(const std::string& name, bool mergeWithPrevious);
/// Rolls back a state that was opened and not applied, when the script that opened it has ended. Answers whether
/// there was one.
bool DropScriptState();

} // namespace Velmo::UndoManagement
