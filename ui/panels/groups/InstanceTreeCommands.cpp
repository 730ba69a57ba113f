/*
 * Carries out what the user does in the groups tree: selecting, entering, renaming, deleting and
 * ungrouping instances. Commands reduce the selected rows to paths with SelectedInstances.
 * Deleting and ungrouping then go through EditInstances, which calls the core once per history
 * inside one undo state. The ways into a group pass LeaveEditedGroupFor first, so the group being
 * edited is left before another is entered. Selection changes in the tree set up the toolbar,
 * while clicks pass the selection on to the core.
 */
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Groups.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"
#include "ui/panels/common/TreeRows.h"
#include "ui/panels/groups/InstanceRow.h"
#include "ui/panels/groups/InstanceTree.h"
#include "ui/panels/groups/QtGroupCategoryMenu.h"

#include <QMenu>

#include <algorithm>
#include <set>

using namespace Velmo;
using namespace Velmo::Panels;
using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;

namespace {

/// A click this many milliseconds after a double click still belongs to it.
constexpr qint64 kDoubleClickAftermath = 1000;

/// Two rows may show one instance, when the group around it is placed twice.
std::set<Gryph::ObjectHistoryID> DistinctInstances(const GroupInstancePaths& paths) {
    std::set<Gryph::ObjectHistoryID> instances;
    for (const GroupInstancePath& path : paths)
        instances.insert(path.GetFinalObjectHistoryID());
    return instances;
}

/// Runs `edit` on the instances of each history, as one undo step. A failure is notified and changes nothing.
void EditInstances(const GroupInstancePaths& paths, const std::string& stateName,
                   const std::function<Gryph::Result(Gryph::HistoryID, const Gryph::ObjectIDs&)>& edit) {
    std::map<Gryph::HistoryID, Gryph::ObjectIDs> byHistory;
    // With instances 5 and 7 in one history and 3 in another, `edit` is called twice, with {5, 7}
    // and with {3}.
    for (const Gryph::ObjectHistoryID& instance : DistinctInstances(paths))
        byHistory[instance.history].push_back(instance.object);

    // Opened before the first edit and applied after the last, so a failure in a later history
    // returns before Apply and takes the earlier edits with it.
    UndoManagement::StateManager state;
    for (const auto& [history, instances] : byHistory)
        if (const Gryph::Result result = edit(history, instances); !result)
            return UI::ShowError(Tr(result.GetErrorString()));
    state.Apply(stateName);
}

/// Leaves the group being edited. True if the path leads to another, which is to be entered instead.
bool LeaveEditedGroupFor(const GroupInstancePath& path) {
    // Compared before editing ends, while the core can still name the edited group. Entering the
    // group that is already being edited thus just leaves it, as does an invalid path.
    const bool isOther = path.IsValid() && path != GroupEdit::GetInContextEditingPath();
    GroupEdit::EndEditInContext();
    return isOther;
}

} // namespace

GroupInstancePaths InstanceTree::SelectedInstances() const {
    GroupInstancePaths paths;
    // The cast below relies on the tree holding no items other than InstanceRow.
    if (!rootRow->isSelected())
        for (const QTreeWidgetItem* row : tree->selectedItems())
            paths.push_back(static_cast<const InstanceRow*>(row)->GetPath());
    return paths;
}

void InstanceTree::FillContextMenu(QMenu& menu) {
    // Decides which entries appear. The entries themselves read the selection again when they are
    // triggered.
    const GroupInstancePaths instances = SelectedInstances();
    if (instances.size() == 1) {
        menu.addAction(Tr("Edit Group"), [this] { EditGroup(); })
            ->setEnabled(!Gryph::Utils::IsObjectHiddenByPath(instances.front()));
        menu.addAction(Tr("Rename Group"), [this] { EditCell(OnlySelectedRow(tree), InstanceRow::kGroupColumn); });
    }
    if (!instances.empty()) {
        menu.addAction(instances.size() == 1 ? Tr("Delete Instance") : Tr("Delete Instances"),
                       [this] { DeleteInstances(); });
        menu.addAction(Tr("Ungroup"), [this] { Ungroup(false); });
        menu.addAction(Tr("Ungroup All"), [this] { Ungroup(true); });
        menu.addSeparator();
    }
    menu.addAction(Tr("Expand All"), [this] { ExpandAllRows(); });
    menu.addAction(Tr("Collapse All"), [this] { CollapseAllRows(); });
}

void InstanceTree::OnItemSelectionChanged() {
    if (updating)
        return;
    const GroupInstancePaths instances = SelectedInstances();
    // Stays null for no instance and for several, which also disables editing. An empty list then
    // goes to RefreshForPaths, which empties and disables the category menu.
    const auto* only = instances.size() == 1 ? FindRow(instances.front()) : nullptr;
    deleteAction->setEnabled(!instances.empty());
    editAction->setEnabled(only && !only->IsBeingEdited() && !only->IsHiddenInView());
    if (only)
        categoryMenu->Refresh(ReferencedHistory(only->GetPath()), &only->GetPath());
    else
        categoryMenu->RefreshForPaths(instances);
}

void InstanceTree::OnItemClicked() {
    // The timer is invalid until the first double click, so it is tested first. A click 400 ms
    // after a double click leaves the core selection alone; one after 1200 ms sets it.
    if (sinceDoubleClick.isValid() && !sinceDoubleClick.hasExpired(kDoubleClickAftermath))
        return;
    const GroupInstancePath context = GroupEdit::GetInContextEditingPath();
    GroupInstancePaths paths;
    for (const QTreeWidgetItem* item : tree->selectedItems()) {
        const auto* row = static_cast<const InstanceRow*>(item);
        // Only instances at or below the group being edited can be selected in the core. Other
        // rows are dropped, so a click on the root alone passes on an empty selection.
        if (row != rootRow && !row->IsHiddenInView() && row->GetPath().StartsWith(context))
            paths.push_back(row->GetPath());
    }
    Selection::SetSelections(paths);
}

void InstanceTree::OnItemDoubleClicked(QTreeWidgetItem* item, int column) {
    auto* row = static_cast<InstanceRow*>(item);
    sinceDoubleClick.start();
    // The instance column enters the group, and any other column renames it. For a hidden row the
    // condition stops before LeaveEditedGroupFor, so the current editing goes on.
    if (column != InstanceRow::kInstanceColumn) {
        if (row != rootRow)
            EditCell(row, InstanceRow::kGroupColumn);
    } else if (const GroupInstancePath path = row->GetPath(); !row->IsHiddenInView() && LeaveEditedGroupFor(path)) {
        GroupEdit::SetInContextEditingPath(path);
    }
}

void InstanceTree::EditGroup() {
    const GroupInstancePaths instances = SelectedInstances();
    if (instances.size() == 1 && LeaveEditedGroupFor(instances.front())) {
        // StartTool is told only the kind of tool, so the instance has to be selected before it
        // starts.
        Selection::SetSelections(instances);
        Tools::StartTool(ToolType::EditGroup);
    }
}

void InstanceTree::DeleteInstances() {
    // If one of them is being edited, the core moves the editing out to the nearest instance that is left.
    const GroupInstancePaths paths = SelectedInstances();
    // The step is named by instances, not rows: two rows that show one instance make a "Delete
    // Instance".
    EditInstances(paths, DistinctInstances(paths).size() == 1 ? Tr("Delete Instance") : Tr("Delete Instances"),
                  Gryph::APIDeleteObjects);
}

void InstanceTree::Ungroup(bool all) {
    const GroupInstancePaths paths = SelectedInstances();
    const GroupInstancePath context = GroupEdit::GetInContextEditingPath();
    // Editing ends if a group to be dissolved is the edited one or encloses it. While A/B/C is
    // edited, ungrouping A/B ends the editing, but ungrouping A/B/C/D does not.
    if (std::ranges::any_of(paths, [&](const GroupInstancePath& path) { return context.StartsWith(path); }))
        GroupEdit::EndEditInContext();
    EditInstances(paths, all ? Tr("Ungroup All") : Tr("Ungroup"),
                  [all](Gryph::HistoryID history, const Gryph::ObjectIDs& instances) {
                      Gryph::Result result = Gryph::APIFlattenGroupsOrInstances(history, instances, all);
                      // Cleans up within the same undo state, and only after success. The result
                      // is handed back either way, so that EditInstances can stop at a failure.
                      if (result)
                          Kinetra::RemoveKinetraAttributeAfterUngroup(history);
                      return result;
                  });
}

void InstanceTree::ExpandAllRows() {
    // The rows may not have been made yet. The second test covers a fill that leaves the tree
    // empty.
    if (!IsPopulated())
        FillRoot();
    if (IsPopulated())
        tree->expandAll();
}

void InstanceTree::CollapseAllRows() {
    tree->collapseAll();
    // collapseAll closes the root as well; opening it again keeps the first level in view.
    rootRow->setExpanded(true);
}
