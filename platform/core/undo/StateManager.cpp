#include "core/undo/Session.h"
#include "gryph/Json.h"
#include "gryph/model/Transaction.h"

namespace Velmo::UndoManagement {
namespace {

/// The script lines that make a journal's calls one state again, as ScriptState.h offers them.
std::pair<std::string, std::string> JournalBrackets(const StateLabel& label) {
    std::string closing =
        "Velmo.UndoManagement.ApplyState(" + json(label.name).dump(-1, ' ', false, json::error_handler_t::replace);
    if (label.mergeWithPrevious)
        closing += ", true";
    return {"Velmo.UndoManagement.OpenState();", closing + ");"};
}

} // namespace

StateManager::StateManager(HistoryID) : transaction(std::make_unique<Gryph::Transaction>()) {
    Session& session = GetSession();
    ++session.openScopes;
    session.journalGroups.push_back(std::make_unique<Gryph::JournalGroup>());
}

StateManager::~StateManager() {
    if (!transaction)
        return;
    Session& session = GetSession();
    --session.openScopes;
    // Rolled back, so its calls are not written. The list is empty when the core has stopped meanwhile.
    if (!session.journalGroups.empty())
        session.journalGroups.pop_back();
}

void StateManager::Apply(const std::string& name, const std::string& description, bool mergeWithPrevious) {
    const auto ending = std::move(transaction);
    if (!ending)
        return;
    Session& session = GetSession();
    --session.openScopes;
    const StateLabel label{name, description, mergeWithPrevious};
    if (!session.journalGroups.empty()) {
        const std::unique_ptr<Gryph::JournalGroup> group = std::move(session.journalGroups.back());
        session.journalGroups.pop_back();
        const auto [opening, closing] = JournalBrackets(label);
        group->Keep(opening, closing);
    }
    // Only the outermost transaction makes deltas, and the recorder takes the label as it hears of them.
    session.label = label;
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
