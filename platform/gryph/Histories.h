#pragma once

#include "gryph/Ids.h"
#include "gryph/Result.h"

namespace Gryph {

/// The version of the stored tables.
Result APIGetDatabaseVersionReadOnly(std::uint64_t& major, std::uint64_t& minor);

/// An empty history: a group's definition, or else a scratch table that is neither listed nor saved.
Result APICreateHistory(HistoryID& history, bool isGroupDefinition);
/// Fails for the root and for a history that a group places.
Result APIDeleteHistory(HistoryID history);
/// Ascending, the root first.
Result APIGetAllHistoriesReadOnly(std::vector<HistoryID>& histories, bool includeScratch = false);

Result APICanUndoHistoryReadOnly(HistoryID history, bool& canUndo);
Result APICanRedoHistoryReadOnly(HistoryID history, bool& canRedo);
/// `kStartDelta` if there is nothing to undo.
Result APIGetIdOfActiveDeltaReadOnly(HistoryID history, DeltaID& delta);
/// Makes `delta` the active one. With `discardRedo`, those after it are forgotten.
Result APIUndoOrRedoHistoryToDelta(HistoryID history, DeltaID delta, bool discardRedo);

/// Appends the net effect of the deltas from `first` to `last`, as they were made, on objects of the given types (of
/// any type, if none is given). One vector may serve as several outputs.
Result APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly(HistoryID history, DeltaID first, DeltaID last,
                                                          ObjectIDs& created, ObjectIDs& changed, ObjectIDs& deleted,
                                                          const std::vector<nObjectType>& types = {});

} // namespace Gryph
