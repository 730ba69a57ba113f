/*
 * Tracks which group instance is being edited in place, as a path of instances from the root plus
 * the history that path leads into. Changes to the path go through SetInContextEditingPath, which
 * resolves it, stores both values, updates isolation, clears selections and then broadcasts.
 * Commands, document closing and model changes all feed into that function. A separate flag
 * decides whether the edited group is shown alone.
 */
#include "core/groupedit/GroupEdit.h"

#include "core/app/CoreAreas.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/selection/Selection.h"
#include "gryph/Utils.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kInContextEditing);
VELMO_DEFINE_MESSAGE(kShowEditedGroupOnlyChanged);

namespace GroupEdit {
namespace {

Gryph::GroupInstancePath editingPath;
// Derived from editingPath and stored with it; update the two together.
Gryph::HistoryID editingHistory = Gryph::Model::kRootHistory;
bool showEditedGroupOnly = false;

/// The history that a path of instances leads into, from the root.
std::optional<Gryph::HistoryID> FindHistory(const Gryph::GroupInstancePath& path) {
    Gryph::HistoryID current = Model::GetHistoryID();
    for (const Gryph::ObjectHistoryID& step : path.ids) {
        // Each step must start in the history the previous step led into, otherwise the path is
        // broken and resolves to nothing. An empty path skips the loop and yields the starting
        // history.
        const Gryph::History* history = step.history == current ? Gryph::CurrentModel().Find(current) : nullptr;
        if (!history || history->TypeOf(step.object) != Gryph::nObjectType::Instance)
            return std::nullopt;
        const Gryph::History* definition = Gryph::DefinitionOf(*history, step.object);
        if (!definition)
            return std::nullopt;
        current = definition->Id();
    }
    return current;
}

void Isolate() {
    Gryph::Utils::SetIsolatedPath(showEditedGroupOnly ? editingPath : Gryph::GroupInstancePath());
}

void FollowModel(const Gryph::ModelChangeData& change) {
    if (change.kind == Gryph::ChangeKind::Transient)
        return;
    // Retries with ever shorter paths until one resolves. If B is deleted while editing A/B, A/B
    // fails and A is accepted; the empty path resolves, which ends the loop.
    Gryph::GroupInstancePath path = editingPath;
    while (!SetInContextEditingPath(path))
        path = path.Parent();
}

void RegisterCommands() {
    Commands::Register(kGroupEndEditInContext, EndEditInContext);
    Commands::Register(kGroupEditExitToParentContext, ExitToParentContext);
    Commands::Register(kToggleShowEditedGroupOnly, [] { SetShowEditedGroupOnly(!showEditedGroupOnly); });
}

} // namespace

bool IsEditingInContext() {
    return editingPath.IsValid();
}

Gryph::GroupInstancePath GetInContextEditingPath() {
    return editingPath;
}

Gryph::HistoryID GetEditingHistoryID() {
    return editingHistory;
}

Gryph::Transf3d GetEditingTransform() {
    Gryph::Transf3d transform;
    return IsEditingInContext() && editingPath.GetObjectTransform(transform) ? transform : Gryph::Transf3d::kIdentity;
}

Gryph::GroupInstancePath GetPathInContext(Gryph::ObjectID object) {
    return editingPath.Child({editingHistory, object});
}

bool SetInContextEditingPath(const Gryph::GroupInstancePath& path) {
    const auto history = FindHistory(path);
    // A path that doesn't resolve returns false and leaves the state untouched. An unchanged one
    // returns true without clearing selections or broadcasting, but the same path leading to a
    // different history is applied again.
    if (!history || (path == editingPath && history == editingHistory))
        return history.has_value();
    editingPath = path;
    editingHistory = *history;
    Isolate();
    Selection::ClearPreSelections();
    Selection::ClearSelections();
    // Sent last, so listeners that query this state see the new path and history.
    kInContextEditing.Broadcast(editingPath);
    return true;
}

void EndEditInContext() {
    SetInContextEditingPath({});
}

void ExitToParentContext() {
    if (IsEditingInContext())
        SetInContextEditingPath(editingPath.Parent());
}

bool GetShowEditedGroupOnly() {
    return showEditedGroupOnly;
}

void SetShowEditedGroupOnly(bool only) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoGroupEditing, "Velmo.GroupEdit.SetShowEditedGroupOnly",
                                     only);
    // The exchange stores the new value and returns the old one, so setting the same value again
    // stops here.
    if (std::exchange(showEditedGroupOnly, only) == only)
        return;
    Isolate();
    kShowEditedGroupOnlyChanged.Broadcast(only);
}

} // namespace GroupEdit

Area GroupEditArea() {
    using namespace GroupEdit;
    return {.name = "groupedit",
            .initialize = RegisterCommands,
            .terminate = [] { showEditedGroupOnly = false; },
            .closing = EndEditInContext,
            .modelChanged = FollowModel};
}

} // namespace Velmo
