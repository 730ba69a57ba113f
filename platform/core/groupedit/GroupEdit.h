#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

namespace Velmo {

/// Another group is being edited; the payload is its instance's path, empty for the main sketch.
extern const Message<Gryph::GroupInstancePath> kInContextEditing;
extern const Message<bool> kShowEditedGroupOnlyChanged;

/// Editing a group where it stands. Entering or leaving one clears the selection, and when the edited instance dies
/// the editing moves out to the nearest one that lives.
namespace GroupEdit {

bool IsEditingInContext();
/// The instances that lead into the edited group; empty for the main sketch.
Gryph::GroupInstancePath GetInContextEditingPath();
/// The history that tools work in.
Gryph::HistoryID GetEditingHistoryID();
/// From the editing history's coordinates to the world.
Gryph::Transf3d GetEditingTransform();
/// The path of an object of the editing history.
Gryph::GroupInstancePath GetPathInContext(Gryph::ObjectID object);

/// False, changing nothing, unless the path is empty or leads from the root through living instances.
bool SetInContextEditingPath(const Gryph::GroupInstancePath& path);
/// Back to the main sketch.
void EndEditInContext();
/// Out by one level.
void ExitToParentContext();

/// Whether the surroundings are hidden, rather than dimmed, while a group is edited.
bool GetShowEditedGroupOnly();
void SetShowEditedGroupOnly(bool only);

} // namespace GroupEdit
} // namespace Velmo
