#pragma once

#include "core/undo/StateTable.h"
#include "gryph/journal/JournalGroup.h"

#include <memory>

#include <optional>

/// What the files of this folder share.
namespace Velmo::UndoManagement {

/// What StateManager::Apply() says of the edit that it is committing.
struct StateLabel {
    std::string name;
    std::string description;
    bool mergeWithPrevious = false;
};

struct Session {
    StateTable table;
    std::string user;
    std::optional<StateLabel> label;
    int openScopes = 0;
    int suspensions = 0;
    /// The state that takes the edits while recording is suspended.
    StateID suspendedState = kNoState;
    bool rolling = false;
    bool rollingSeveralHistories = false;
    std::pair<bool, bool> announcedAvailability{false, false};
    std::vector<std::function<void(HistoryID)>> deletionFunctions;
    /// The journal's lines of each open scope, innermost last, so that a state's calls replay as one state.
    std::vector<std::unique_ptr<Gryph::JournalGroup>> journalGroups;
};

Session& GetSession();

/// Broadcasts kUndoRedoAvailabilityChanged if it has.
void UpdateAvailability();

} // namespace Velmo::UndoManagement
