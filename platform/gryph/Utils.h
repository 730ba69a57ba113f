#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/ObjectData.h"

#include <map>

namespace Gryph::Utils {

bool IsObjectType(HistoryID history, ObjectID object, nObjectType type);

/// Whether the object, or the body that it belongs to, is on a layer that is not displayed.
bool IsObjectHidden(HistoryID history, ObjectID object);
/// Whether any step of the path is hidden, or the path lies outside the isolated one.
bool IsObjectHiddenByPath(const GroupInstancePath& path);
/// Whether any step of the path is on a layer that is not pickable.
bool IsObjectLockedByPath(const GroupInstancePath& path);

/// Hides all that neither lies in this instance nor leads to it; the empty path hides nothing. It is how only the
/// edited group is shown, and no part of the model.
void SetIsolatedPath(const GroupInstancePath& path);

/// Whether the isolated path hides this one.
bool IsOutsideIsolatedPath(const GroupInstancePath& path);

/// Appends the final object of each path.
void SelectionFromGroupInstancePathArray(ObjectIDs& ids, const GroupInstancePaths& paths);

// String attributes by key, on an object or, for `INVALID_ID`, on the history.

std::optional<std::string> GetStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key);
/// Without `overwrite`, a value that is already there stays.
Result SetOrCreateStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key,
                                           const std::string& value, CopyBehavior copyBehavior = CopyBehavior::Copy,
                                           bool overwrite = true);
Result DeleteStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key);

/// Flattens the groups inside the groups that the history places, so that none is nested.
bool UnnestOrExplodeNestedGroups(HistoryID history);

/// The history noted under `key`, if the current model still has it; otherwise `INVALID_ID`.
HistoryID GetReferenceHistoryID(const std::map<std::string, HistoryID>& histories, const std::string& key);

/// Objects of one history, with the paths that lead to them.
class HistoryObjects {
public:
    /// Keeps the paths that share the first one's parent.
    explicit HistoryObjects(const GroupInstancePaths& paths);
    /// From the JSON text of an array of paths; any other text gives no objects.
    explicit HistoryObjects(const std::string& selection);
    /// The objects at every placement of their history in the root.
    HistoryObjects(HistoryID history, const ObjectIDs& objects);

    /// Whether there are objects and all still exist.
    bool IsAlive() const;
    HistoryID GetHistoryID() const { return history; }
    const ObjectIDs& GetObjectIDs() const { return objects; }
    const GroupInstancePaths& GetPaths() const { return paths; }

private:
    HistoryID history = INVALID_ID;
    ObjectIDs objects;
    GroupInstancePaths paths;
};

} // namespace Gryph::Utils
