#pragma once

#include "gryph/Ids.h"
#include "gryph/Result.h"
#include "gryph/math/Transf3d.h"
#include "gryph/model/SmallList.h"

#include <initializer_list>

namespace Gryph {

/// One placement of an object: the instances that lead to it, from the outermost, and then the object itself.
struct GroupInstancePath {
    /// A path of one step, to an object at the top of the model, as most selected paths are, needs no block of its own.
    SmallList<ObjectHistoryID> ids;

    GroupInstancePath() = default;
    GroupInstancePath(std::initializer_list<ObjectHistoryID> steps) : ids(std::span(steps.begin(), steps.size())) {}
    explicit GroupInstancePath(const std::vector<ObjectHistoryID>& steps) : ids(steps) {}
    explicit GroupInstancePath(const ObjectHistoryID& object) { ids.push_back(object); }

    /// Whether it has any step.
    bool IsValid() const { return !ids.empty(); }
    /// Whether every step exists in the current model and lies in the history that the step before places.
    bool IsAlive() const;

    /// The last step; `INVALID_ID` for an empty path.
    ObjectHistoryID GetFinalObjectHistoryID() const { return ids.empty() ? ObjectHistoryID{} : ids.back(); }
    HistoryID GetFinalHistoryID() const { return GetFinalObjectHistoryID().history; }
    ObjectID GetFinalObjectID() const { return GetFinalObjectHistoryID().object; }

    /// Extends this path by a step.
    GroupInstancePath& AppendObjectHistoryID(const ObjectHistoryID& id);
    /// A copy with one step more.
    [[nodiscard]] GroupInstancePath Child(const ObjectHistoryID& id) const;
    /// A copy without the last step.
    [[nodiscard]] GroupInstancePath Parent() const;
    /// Every path starts with itself and with the empty path.
    bool StartsWith(const GroupInstancePath& prefix) const;

    /// The product of all instances on the path, a final one included: from inside the last instance to the world.
    Result GetObjectTransform(Transf3d& transform) const;
    /// From the coordinates of the final object's own history to the world; the identity if the path is dead.
    Transf3d GetFinalHistoryTransform() const;

    auto operator<=>(const GroupInstancePath&) const = default;
};

using GroupInstancePaths = std::vector<GroupInstancePath>;

// An array of the steps.
void to_json(json& j, const GroupInstancePath& path);
void from_json(const json& j, GroupInstancePath& path);

} // namespace Gryph
