#pragma once

#include "gryph/Ids.h"
#include "gryph/math/Transf3d.h"

#include <algorithm>
#include <iterator>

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

/// Elements that an edit moved as a whole by one transform, and changed in no other way.
struct Motion {
    Transf3d transform;
    ObjectIDs elements; ///< Ascending.

    bool operator==(const Motion&) const = default;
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
    /// Those of `touched` that only moved, so that a view may move what it shows of them rather than build it again.
    /// An undo moves them back. It is empty where an edit cannot say, as for a run of several deltas.
    std::vector<Motion> motions = {};

    /// Whether deltas were made, undone or redone.
    bool HasDeltas() const {
        return kind == ChangeKind::NewDelta || kind == ChangeKind::Undo || kind == ChangeKind::Redo;
    }
};

/// Adds ascending ids, as `touched` and a motion's elements are, to ascending ids, each once: a large edit's elements
/// cost a pass rather than as many insertions into a tree.
inline void UniteAscending(ObjectIDs& into, const ObjectIDs& more) {
    if (into.empty() || more.empty() || into.back() < more.front()) {
        into.insert(into.end(), more.begin(), more.end());
        return;
    }
    ObjectIDs united;
    united.reserve(into.size() + more.size());
    std::ranges::set_union(into, more, std::back_inserter(united));
    into = std::move(united);
}

// {"history", "kind", "firstDelta", "lastDelta"}
void to_json(json& j, const ModelChangeData& change);

} // namespace Gryph
