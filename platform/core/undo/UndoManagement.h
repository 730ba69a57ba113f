#pragma once

#include "core/messages/Message.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gryph {
class Transaction;
}

namespace Velmo {

/// Undo states. A state is one step for the user, and spans deltas of one or more histories. Each history has its own
/// current state; rolling a state rolls all its histories. An edit outside a StateManager makes a state of its own.
namespace UndoManagement {

using HistoryID = std::uint64_t;
using StateID = std::uint64_t;

inline constexpr HistoryID kAllHistories = std::numeric_limits<HistoryID>::max();
inline constexpr StateID kNoState = std::numeric_limits<StateID>::max();

struct StateData {
    std::string name; ///< may be empty
    std::string description;
    std::string user;
    std::tm time{}; ///< UTC
};

/// Makes one state of the edits during its life; without Apply() they are rolled back. A scope inside another joins
/// it, and rolls back only its own edits. A state without edits is dropped.
/// It is a Gryph::Transaction with a name, so open it outside any other; kModelChanged follows on Apply().
class StateManager {
public:
    /// `history` says where the work is aimed; edits of every history are recorded.
    explicit StateManager(HistoryID history = kAllHistories);
    ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    /// Keeps the edits and ends the scope. `mergeWithPrevious` adds them to the last state if it has the same name,
    /// as for the steps of a slider.
    void Apply(const std::string& name, const std::string& description = {}, bool mergeWithPrevious = false);

    /// Whether a scope is open.
    static bool CreatingState();

private:
    std::unique_ptr<Gryph::Transaction> transaction;
};

/// While it lives, edits outside a StateManager make no states of their own; together they become one when it ends.
class Suspend {
public:
    /// Does nothing unless `suspend` is set. With `joinPrevious` the edits join the last state instead.
    explicit Suspend(bool suspend = true, HistoryID history = kAllHistories, bool joinPrevious = false);
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

private:
    bool active;
};

/// One step in a history; kAllHistories takes the latest step, wherever it was made. False when there is none.
bool Undo(HistoryID history = kAllHistories);
bool Redo(HistoryID history = kAllHistories);
bool CanUndo(HistoryID history = kAllHistories);
bool CanRedo(HistoryID history = kAllHistories);

/// Undoes or redoes until `state` is the history's current one, or with `before` the next to redo.
bool RollTo(HistoryID history, StateID state, bool before);
/// True while one undo or redo runs over several histories; kUndoRedoMultipleHistoriesEnded follows.
bool IsInRollingMultipleHistories();

/// Oldest first, undone ones included.
std::vector<StateID> GetHistoryStates(HistoryID history);
std::vector<HistoryID> GetStateHistories(StateID state);
StateData GetStateData(StateID state);
/// kNoState when everything is undone.
StateID GetCurrentState(HistoryID history);

bool SetStateName(StateID state, const std::string& name);
/// Makes one state of several that follow each other in every history they touch, all done or all undone.
bool MergeStates(const std::vector<StateID>& states);
bool MergeCurrentStates(const std::vector<HistoryID>& histories);

namespace Detail {
/// Called with each history that is deleted, until Terminate().
void RegisterHistoryDeletionFunction(std::function<void(HistoryID)> function);
} // namespace Detail

} // namespace UndoManagement

/// (can undo, can redo) of the Undo and Redo commands.
extern const Message<std::pair<bool, bool>> kUndoRedoAvailabilityChanged;
/// The states of a history, or of kAllHistories, changed wholesale.
extern const Message<UndoManagement::HistoryID> kUndoManagerUpdate;
extern const Message<UndoManagement::HistoryID> kUndoManagerDeleteAllRedo;
extern const Message<UndoManagement::StateID> kUndoManagerStateAdded;
extern const Message<UndoManagement::StateID> kUndoManagerStateNameChange;
/// A state was undone or redone, and each of its histories.
extern const Message<UndoManagement::StateID> kUndoRedoExecuted;
extern const Message<UndoManagement::HistoryID> kUndoRedoPerHistory;
extern const Message<> kUndoRedoMultipleHistoriesEnded;

} // namespace Velmo
