#pragma once

#include "gryph/Ids.h"

namespace Gryph {

enum class ChangeKind : int {
    ModelReplaced = -3,
    Undo = -1,
    NewDelta = 0,
    Redo = 1,
    HistoryCreated = 2,
    /// The history's list of deltas was merged or cleared.
    HistoryRewritten = 3,
    HistoryDeleted = 5,
    /// A preview was shown or taken back. There is no delta.
    Transient = 6,
    ModelEmptying = 7,
};

/// What happened to one history.
struct ModelChangeData {
    HistoryID history = INVALID_ID;
    ChangeKind kind = ChangeKind::NewDelta;
    /// The deltas that were made, undone or redone, both included; the first is the older.
    DeltaID firstDelta = kStartDelta;
    DeltaID lastDelta = kStartDelta;
    /// What has to be looked at again, ascending: each body, mesh, instance, group, image, material, layer, level or
    /// attribute of the history that was created, deleted, or changed in itself or in anything that it owns.
    ObjectIDs touched = {};

    /// Whether deltas were made, undone or redone.
    bool HasDeltas() const {
        return kind == ChangeKind::NewDelta || kind == ChangeKind::Undo || kind == ChangeKind::Redo;
    }
};

// {"history", "kind", "firstDelta", "lastDelta"}
void to_json(json& j, const ModelChangeData& change);

} // namespace Gryph
