/*
 * Gives scripts the functions of UndoManagement by name. Each binding pairs a name with a text
 * that lists the parameters, with defaults where they have one, and with the function that the
 * call runs. GetStateData alone goes through a converter, which turns the state's data into JSON.
 */
#include "core/scripting/MethodSets.h"

#include "core/undo/ScriptState.h"
#include "core/undo/UndoManagement.h"

namespace Velmo::Scripting {

namespace {

// The time comes as calendar fields. timegm reads them as UTC and gives seconds since 1970; it may
// also normalise the fields in place, so it needs a writable struct.
json DescribeState(UndoManagement::StateID state) {
    UndoManagement::StateData data = UndoManagement::GetStateData(state);
    return {{"name", data.name}, {"description", data.description}, {"user", data.user}, {"time", timegm(&data.time)}};
}

} // namespace

void RegisterVelmoCoreUndoManagementMethods(Gryph::ScriptInstance& instance) {
    using namespace UndoManagement;
    instance.Bind("Velmo.UndoManagement.Undo", "history = -1", Undo);
    instance.Bind("Velmo.UndoManagement.Redo", "history = -1", Redo);
    instance.Bind("Velmo.UndoManagement.CanUndo", "history = -1", CanUndo);
    instance.Bind("Velmo.UndoManagement.CanRedo", "history = -1", CanRedo);
    instance.Bind("Velmo.UndoManagement.RollTo", "history, state, before = false", RollTo);
    instance.Bind("Velmo.UndoManagement.GetHistoryStates", "history", GetHistoryStates);
    instance.Bind("Velmo.UndoManagement.GetStateHistories", "state", GetStateHistories);
    instance.Bind("Velmo.UndoManagement.GetStateData", "state", DescribeState);
    instance.Bind("Velmo.UndoManagement.GetCurrentState", "history = -1", GetCurrentState);
    instance.Bind("Velmo.UndoManagement.SetStateName", "state, name", SetStateName);
    instance.Bind("Velmo.UndoManagement.MergeStates", "states", MergeStates);
    instance.Bind("Velmo.UndoManagement.MergeCurrentStates", "histories", MergeCurrentStates);
    instance.Bind("Velmo.UndoManagement.OpenState", "", OpenState);
    instance.Bind("Velmo.UndoManagement.ApplyState", "name, mergeWithPrevious = false", ApplyState);
}

} // namespace Velmo::Scripting
