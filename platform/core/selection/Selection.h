#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

namespace Gryph::Utils {
struct ObjectTypeFilter;
}

namespace Velmo {

/// The selection changed.
extern const Message<> kSelectionsChanged;
/// What lies under the pointer changed; the payload is the new pre-selection.
extern const Message<Gryph::GroupInstancePaths> kObjectsPreselect;

/// What the user has selected, and what a click would select. Both are paths from the root, without duplicates, in the
/// order of selection. Dead paths are never taken in, and drop out when their object dies: after each change of the
/// model the selection tests its paths once, before anyone else hears of the change, so that its readers need not.
namespace Selection {

Gryph::GroupInstancePaths GetSelections();
/// The same without a copy, for reading a large selection; valid until the selection changes.
const Gryph::GroupInstancePaths& Selected();
/// The list that `Selected` reads, for a reader that keeps it past a change of the selection rather than copy it.
std::shared_ptr<const Gryph::GroupInstancePaths> SharedSelected();
/// The type of the object that each selected path leads to, in the same order.
const std::vector<Gryph::nObjectType>& SelectedTypes();
/// Whether every selected path is known to live in the model as it is now: false while a preview may have deleted
/// an object, and inside a transaction, where the reader must test the paths itself.
bool IsKnownAlive();
/// Grows whenever the selection changes, and with every change of the model but the moves of whole elements: what a
/// reader finds out about the selected objects, other than where they are, holds while this stays.
std::uint64_t Revision();
bool HasSelections();
std::size_t CountSelections();
bool IsSelected(const Gryph::GroupInstancePath& path);
/// Empty when nothing is selected.
Gryph::GroupInstancePath GetFirstSelectedObject();

void SetSelections(Gryph::GroupInstancePaths paths);
void AddSelections(const Gryph::GroupInstancePaths& paths);
void RemoveSelections(const Gryph::GroupInstancePaths& paths);
void ToggleObjects(const Gryph::GroupInstancePaths& paths);
void ClearSelections();

Gryph::GroupInstancePaths GetPreSelections();
Gryph::GroupInstancePath GetFirstPreSelectedObject();
void SetPreSelections(const Gryph::GroupInstancePaths& paths);
void ClearPreSelections();

/// The kinds of object that the pointer may select.
Gryph::Utils::ObjectTypeFilter GetObjectTypeFilter();
void SetObjectTypeFilter(const Gryph::Utils::ObjectTypeFilter& filter);

} // namespace Selection
} // namespace Velmo
