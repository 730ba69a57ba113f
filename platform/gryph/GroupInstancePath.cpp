/*
 * Builds, compares and resolves paths through nested instances. The list operations work on the
 * steps alone, while IsAlive and the transforms look them up in the current model, so their
 * answers change as the model does.
 */
#include "gryph/GroupInstancePath.h"

#include "gryph/model/Placements.h"

#include <algorithm>

namespace Gryph {

bool GroupInstancePath::IsAlive() const {
    const History* history = ids.empty() ? nullptr : CurrentModel().Find(ids.front().history);
    for (const ObjectHistoryID& step : ids) {
        if (!history || history->Id() != step.history || !history->Find(step.object))
            return false;
        // Only an instance leads on to another history. After any other object the pointer is
        // null, so a further step makes the path dead, while the last step may be of any type.
        history = history->TypeOf(step.object) == nObjectType::Instance ? DefinitionOf(*history, step.object) : nullptr;
    }
    return IsValid();
}

GroupInstancePath& GroupInstancePath::AppendObjectHistoryID(const ObjectHistoryID& id) {
    ids.push_back(id);
    return *this;
}

GroupInstancePath GroupInstancePath::Child(const ObjectHistoryID& id) const {
    GroupInstancePath child = *this;
    child.ids.push_back(id);
    return child;
}

GroupInstancePath GroupInstancePath::Parent() const {
    GroupInstancePath parent = *this;
    if (IsValid())
        parent.ids.pop_back();
    return parent;
}

bool GroupInstancePath::StartsWith(const GroupInstancePath& prefix) const {
    // A prefix longer than the path stops the comparison before its own end, which gives false.
    return std::ranges::mismatch(prefix.ids, ids).in1 == prefix.ids.end();
}

Result GroupInstancePath::GetObjectTransform(Transf3d& transform) const {
    // An empty path is let through although IsAlive is false for it: it is the parent of every
    // one-step path.
    if (IsValid() && !IsAlive())
        return Result::Bad("The path leads to an object that no longer exists.");
    transform = PathTransform(CurrentModel(), *this);
    return {};
}

Transf3d GroupInstancePath::GetFinalHistoryTransform() const {
    Transf3d transform;
    ReadOrDefault(Parent().GetObjectTransform(transform)); // a dead parent places nothing: the identity
    return transform;
}

} // namespace Gryph
