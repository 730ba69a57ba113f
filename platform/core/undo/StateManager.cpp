#include "core/undo/Session.h"
#include "gryph/model/Transaction.h"

namespace Velmo::UndoManagement {

StateManager::StateManager(HistoryID) : transaction(std::make_unique<Gryph::Transaction>()) {
    ++GetSession().openScopes;
}

StateManager::~StateManager() {
    if (transaction)
        --GetSession().openScopes;
}

void StateManager::Apply(const std::string& name, const std::string& description, bool mergeWithPrevious) {
    const auto ending = std::move(transaction);
    if (!ending)
        return;
    Session& session = GetSession();
    --session.openScopes;
    // Only the outermost transaction makes deltas, and the recorder takes the label as it hears of them.
    session.label = StateLabel{name, description, mergeWithPrevious};
    ending->Commit();
    session.label.reset();
}

bool StateManager::CreatingState() {
    return GetSession().openScopes > 0;
}

Suspend::Suspend(bool suspend, HistoryID history, bool joinPrevious) : active(suspend) {
    Session& session = GetSession();
    if (active && session.suspensions++ == 0)
        session.suspendedState = joinPrevious ? session.table.LastDone(history) : kNoState;
}

Suspend::~Suspend() {
    if (active)
        --GetSession().suspensions;
}

} // namespace Velmo::UndoManagement
