/*
 * Creates, deletes, lists and rolls back histories, and reports what a range of their deltas did.
 * A call opens a JournalCall with its name and inputs, which lives until the call returns, and
 * then works on the current model. Work on one history goes through Edit or Query, while deleting
 * and rolling act on the model itself through Attempt. Results leave through the reference
 * parameters, mostly written inside the callbacks.
 */
#include "gryph/Histories.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"

#include <algorithm>

namespace Gryph {

Result APIGetDatabaseVersionReadOnly(std::uint64_t& major, std::uint64_t& minor) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetDatabaseVersionReadOnly");
    major = kDatabaseMajorVersion;
    minor = kDatabaseMinorVersion;
    return {};
}

Result APICreateHistory(HistoryID& history, bool isGroupDefinition) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateHistory", isGroupDefinition);
    // The edit is on the root, because the new history does not exist before the callback runs.
    return Edit(Model::kRootHistory,
                [&](History& root) { history = root.GetModel().CreateHistory(isGroupDefinition).Id(); });
}

Result APIDeleteHistory(HistoryID history) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIDeleteHistory", history);
    return Attempt([&] { CurrentModel().DeleteHistory(history); });
}

Result APIGetAllHistoriesReadOnly(std::vector<HistoryID>& histories, bool includeScratch) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetAllHistoriesReadOnly", includeScratch);
    const Model& model = CurrentModel();
    histories = model.HistoryIds();
    // The root is exempted by its id, so it stays listed whatever IsGroupDefinition says of it. Of
    // a root, a definition and a scratch history, the first two remain.
    if (!includeScratch)
        std::erase_if(histories,
                      [&](HistoryID id) { return id != Model::kRootHistory && !model.Get(id).IsGroupDefinition(); });
    return {};
}

Result APICanUndoHistoryReadOnly(HistoryID history, bool& canUndo) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APICanUndoHistoryReadOnly", history);
    return Query(history, [&](const History& h) { canUndo = h.AppliedCount() > 0; });
}

Result APICanRedoHistoryReadOnly(HistoryID history, bool& canRedo) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APICanRedoHistoryReadOnly", history);
    // Undone deltas stay in the list until they are discarded. With five deltas of which three are
    // applied, both undo and redo are possible.
    return Query(history, [&](const History& h) { canRedo = h.AppliedCount() < h.Deltas().size(); });
}

Result APIGetIdOfActiveDeltaReadOnly(HistoryID history, DeltaID& delta) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetIdOfActiveDeltaReadOnly", history);
    return Query(history, [&](const History& h) { delta = h.ActiveDelta(); });
}

Result APIUndoOrRedoHistoryToDelta(HistoryID history, DeltaID delta, bool discardRedo) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIUndoOrRedoHistoryToDelta", history, delta, discardRedo);
    return Attempt([&] {
        // Rolling has to come first, since the active delta decides what counts as redo. After a
        // roll to the third of five deltas, discarding drops the last two.
        CurrentModel().RollTo(history, delta);
        if (discardRedo)
            CurrentModel().DiscardRedo(history);
    });
}

Result APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly(HistoryID history, DeltaID first, DeltaID last,
                                                          ObjectIDs& created, ObjectIDs& changed, ObjectIDs& deleted,
                                                          const std::vector<nObjectType>& types) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly",
                              history, first, last, types);
    return Query(history, [&](const History& h) {
        // A change without a state before is a creation, one with both states a change, and one
        // without a state after a deletion. Either supplies the type and id in all three cases.
        for (const Change& change : CombineChanges(h, h.DeltaRange(first, last)))
            if (types.empty() || std::ranges::count(types, change.Either().type) > 0)
                (!change.before ? created : change.after ? changed : deleted).push_back(change.Either().id);
    });
}

} // namespace Gryph
