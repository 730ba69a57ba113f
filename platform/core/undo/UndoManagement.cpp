/*
 * Rolls the model between undo states and tells listeners about it. Undo(), Redo() and RollTo()
 * choose a state from the session's StateTable and pass it to Roll(), which has the table plan the
 * steps; RollState() then marks each step, moves its histories to their target deltas and
 * broadcasts. The session's rolling flag turns away a roll that is started from within another.
 * Queries only read the table, while naming and merging change it without rolling the model.
 */
#include "core/undo/UndoManagement.h"

#include "core/app/Area.h"
#include "core/notifications/UI.h"
#include "core/undo/Session.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "lingvel/I18N.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kUndoRedoAvailabilityChanged);
VELMO_DEFINE_MESSAGE(kUndoManagerUpdate);
VELMO_DEFINE_MESSAGE(kUndoManagerDeleteAllRedo);
VELMO_DEFINE_MESSAGE(kUndoManagerStateAdded);
VELMO_DEFINE_MESSAGE(kUndoManagerStateNameChange);
VELMO_DEFINE_MESSAGE(kUndoRedoExecuted);
VELMO_DEFINE_MESSAGE(kUndoRedoPerHistory);
VELMO_DEFINE_MESSAGE(kUndoRedoMultipleHistoriesEnded);

namespace UndoManagement {
namespace {

StateTable& Table() {
    return GetSession().table;
}

/// Where each history goes, outermost first for an undo and last for a redo, so that no instance shows a group that is
/// only half there.
std::vector<std::pair<HistoryID, Gryph::DeltaID>> FindTargets(StateID id, bool redo) {
    std::vector<std::pair<HistoryID, Gryph::DeltaID>> targets;
    // The deltas are sorted by history, so the list is ascending for an undo and descending for a
    // redo. A redo goes to the state's own delta, an undo to where the state before it left that
    // history.
    for (const auto& [history, delta] : Table().Find(id)->deltas)
        targets.emplace_back(history, redo ? delta : Table().DeltaBefore(id, history));
    if (redo)
        std::ranges::reverse(targets);
    return targets;
}

void RollState(StateID id, bool redo) {
    // Checked for each step, since the plan was fixed before the first one and the broadcasts in
    // between run other code.
    Gryph::Require(Table().Find(id), "The model was edited while it was being rolled.");
    const auto targets = FindTargets(id, redo);
    // Once a step spans several histories the flag stays set for the rest of the roll.
    GetSession().rollingSeveralHistories |= targets.size() > 1;
    Table().SetDone(id, redo);
    for (const auto& [history, delta] : targets)
        Gryph::CurrentModel().RollTo(history, delta);
    // A separate loop, so that listeners hear of a history only after all histories of this state
    // have moved.
    for (const auto& [history, delta] : targets)
        kUndoRedoPerHistory.Broadcast(history);
    kUndoRedoExecuted.Broadcast(id);
}

/// Brings a state to done or undone, with all that stands in its way.
bool Roll(StateID id, bool redo) {
    Session& session = GetSession();
    if (session.rolling)
        return false;
    // The caller chose the id before the previews were dropped, so the state and the open
    // transaction are checked afterwards. The check also turns away kNoState, which is how Undo()
    // answers false when nothing is left.
    ForEachArea(&Area::dropPreview);
    if (!Table().Find(id) || Gryph::CurrentModel().InTransaction())
        return false;

    session.rolling = true;
    // A state that already stands as wanted has an empty plan, and the roll then succeeds without
    // doing anything.
    const Gryph::Result result = Gryph::Attempt([&] {
        for (const StateID step : redo ? Table().PlanRedo(id) : Table().PlanUndo(id))
            RollState(step, redo);
    });
    session.rolling = false;
    // Cleared before the broadcast, so listeners already see IsInRollingMultipleHistories() as
    // false.
    if (std::exchange(session.rollingSeveralHistories, false))
        kUndoRedoMultipleHistoriesEnded.Broadcast();
    UpdateAvailability();
    if (!result)
        UI::ShowError((redo ? Tr("The redo failed.") : Tr("The undo failed.")) + " " + result.GetErrorString());
    return result.IsGood();
}

} // namespace

bool Undo(HistoryID history) {
    const Gryph::JournalCall journal(Gryph::JournalType::Gryph, "Velmo.UndoManagement.Undo", history);
    return Roll(Table().LastDone(history), false);
}

bool Redo(HistoryID history) {
    const Gryph::JournalCall journal(Gryph::JournalType::Gryph, "Velmo.UndoManagement.Redo", history);
    return Roll(Table().FirstUndone(history), true);
}

bool CanUndo(HistoryID history) {
    return Table().LastDone(history) != kNoState;
}

bool CanRedo(HistoryID history) {
    return Table().FirstUndone(history) != kNoState;
}

bool RollTo(HistoryID history, StateID state, bool before) {
    // A journal replays the same states from a new sketch, so their ids are the same there.
    const Gryph::JournalCall journal(Gryph::JournalType::Gryph, "Velmo.UndoManagement.RollTo", history, state, before);
    const StateIDs& states = Table().InHistory(history);
    const auto position = states.find(state);
    if (position == states.end())
        return false;
    // The boundary is the first state that should end up undone. In a history of 1, 2 and 3,
    // rolling to 2 undoes 3 and redoes 2; with `before` it undoes 2 and redoes 1. Both ids are
    // copied out before either roll starts.
    const auto boundary = before ? position : std::next(position);
    const StateID firstUndone = boundary == states.end() ? kNoState : *boundary;
    const StateID lastDone = boundary == states.begin() ? kNoState : *std::prev(boundary);
    // Done states come first in a history, so a roll whose target already stands right is an empty
    // plan that answers true.
    return (firstUndone == kNoState || Roll(firstUndone, false)) && (lastDone == kNoState || Roll(lastDone, true));
}

bool IsInRollingMultipleHistories() {
    return GetSession().rollingSeveralHistories;
}

std::vector<StateID> GetHistoryStates(HistoryID history) {
    const StateIDs& states = Table().InHistory(history);
    return {states.begin(), states.end()};
}

std::vector<HistoryID> GetStateHistories(StateID id) {
    std::vector<HistoryID> histories;
    if (const State* state = Table().Find(id))
        for (const auto& [history, delta] : state->deltas)
            histories.push_back(history);
    return histories;
}

StateData GetStateData(StateID id) {
    const State* state = Table().Find(id);
    if (!state)
        return {};
    StateData data{state->Words().name, state->Words().description, state->Words().user};
    // A state without words has time 0 and so gives the start of the epoch, whereas an unknown id
    // gives an untouched StateData.
    gmtime_r(&state->Words().time, &data.time);
    return data;
}

StateID GetCurrentState(HistoryID history) {
    return Table().LastDone(history);
}

bool SetStateName(StateID id, const std::string& name) {
    State* state = Table().Find(id);
    if (state && state->Words().name != name) {
        state->SetName(name);
        kUndoManagerStateNameChange.Broadcast(id);
    }
    // True means that the state exists, even if it already had that name and nothing was
    // broadcast.
    return state != nullptr;
}

bool MergeStates(const std::vector<StateID>& states) {
    // The set sorts the ids and drops duplicates, so callers may pass them in any order.
    if (!Table().Merge({states.begin(), states.end()}))
        return false;
    kUndoManagerUpdate.Broadcast(kAllHistories);
    return true;
}

bool MergeCurrentStates(const std::vector<HistoryID>& histories) {
    std::vector<StateID> states(histories.size());
    // A history with nothing done yields kNoState, which makes the whole merge fail. Histories
    // that share their current state collapse to one id.
    std::ranges::transform(histories, states.begin(), GetCurrentState);
    return MergeStates(states);
}

void Detail::RegisterHistoryDeletionFunction(std::function<void(HistoryID)> function) {
    GetSession().deletionFunctions.push_back(std::move(function));
}

} // namespace UndoManagement
} // namespace Velmo
