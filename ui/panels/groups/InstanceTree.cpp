/*
 * Mirrors the nested group instances of the model as a tree, and keeps selection and expansion in
 * step with it. Messages from the core lead to a rebuild, to appended rows or to a mere repaint,
 * whichever is the least that suffices. `rowsByPath` finds the row of a path; its pointers belong
 * to the tree, so both are emptied together. While the panel is out of view a full update just
 * drops the rows, and `rebuildPending` has them built when it reappears. `updating` is set while
 * the code changes rows itself, so that the resulting signals and messages are not taken for the
 * user's.
 */
#include "ui/panels/groups/InstanceTree.h"

#include "core/app/Application.h"
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/layers/Layers.h"
#include "core/properties/FamilyInformation.h"
#include "core/selection/Selection.h"
#include "core/tools/Tools.h"
#include "gryph/Histories.h"
#include "gryph/Objects.h"
#include "lingvel/I18N.h"
#include "ui/common/ColumnWidths.h"
#include "ui/panels/common/TreeRows.h"
#include "ui/panels/groups/InstanceRow.h"
#include "ui/panels/groups/QtGroupCategoryMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>

#include <set>

using namespace Velmo;
using namespace Velmo::Panels;
using Gryph::ChangeKind;
using Gryph::GroupInstancePath;
using Gryph::nObjectType;

namespace {

constexpr char kSettingsPrefix[] = "InstanceTree";
constexpr int kGroupColumnWidth = 170;
constexpr int kInstanceColumnWidth = 110;
constexpr int kStatusColumnWidth = 56;

// The objects of one type that a change touched, gathered over its whole range of deltas.
struct Changes {
    Gryph::ObjectIDs created, changed, deleted;

    Changes(const Gryph::ModelChangeData& change, nObjectType type) {
        Gryph::ReadOrDefault(Gryph::APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly(
            change.history, change.firstDelta, change.lastDelta, created, changed, deleted, {type}));
    }
    bool Any() const { return !created.empty() || !changed.empty() || !deleted.empty(); }
};

// Leaves `row` itself alone, as the user's click has already switched it. Rows without children
// are skipped.
void SetDescendantsExpanded(QTreeWidgetItem* row, bool expanded) {
    for (int i = 0; i < row->childCount(); ++i) {
        if (QTreeWidgetItem* child = row->child(i); child->childCount() > 0) {
            SetDescendantsExpanded(child, expanded);
            child->setExpanded(expanded);
        }
    }
}

/// Adds the wanted rows below `parent` as runs: thousands of single rows would make a selection very slow.
void CollectRuns(const QAbstractItemModel& model, const QModelIndex& parentIndex, const QTreeWidgetItem* parent,
                 const std::set<const QTreeWidgetItem*>& wanted, const std::set<const QTreeWidgetItem*>& ancestors,
                 QItemSelection& runs) {
    // `first` is where the current run starts. With rows 1, 2 and 4 of six wanted, row 0 moves it
    // to 1, row 2 closes the run 1-2, row 3 moves it to 4, and row 4 closes the run 4-4.
    int first = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* child = parent->child(i);
        // Descends only where something wanted lies below, which spares the other branches.
        if (ancestors.contains(child))
            CollectRuns(model, model.index(i, 0, parentIndex), child, wanted, ancestors, runs);
        if (!wanted.contains(child))
            first = i + 1;
        else if (!wanted.contains(parent->child(i + 1)))
            runs.select(model.index(first, 0, parentIndex), model.index(i, model.columnCount() - 1, parentIndex));
    }
}

void SelectRows(QTreeWidget* tree, const std::set<const QTreeWidgetItem*>& rows) {
    std::set<const QTreeWidgetItem*> ancestors;
    for (const QTreeWidgetItem* row : rows)
        while ((row = row->parent()))
            ancestors.insert(row);
    QItemSelection runs;
    CollectRuns(*tree->model(), {}, tree->invisibleRootItem(), rows, ancestors, runs);
    // One call replaces the old selection; an empty set of rows clears it.
    tree->selectionModel()->select(runs, QItemSelectionModel::ClearAndSelect);
}

} // namespace

InstanceTree::InstanceTree(QWidget* parent) : QWidget(parent) {
    setObjectName("InstanceWidget");
    MakePanelLayout(this);
    SetupToolbar();
    SetupTree();
    // Needs the tree from SetupTree, and gives it the main sketch's row before any message can
    // arrive.
    ClearRows();

    selectionTimer.setSingleShot(true);
    selectionTimer.setInterval(kSelectionDelay);
    connect(&selectionTimer, &QTimer::timeout, this, &InstanceTree::SelectFromCore);
    OnDockVisibility(parent, this, [this](bool isVisible) { OnDockVisibilityChanged(isVisible); });

    On(kModelChanged, [this](const Gryph::ModelChangeData& change) { OnModelChanged(change); });
    // Restarts the wait each time, so a burst of selection changes is followed once, after the
    // last of them.
    On(kSelectionsChanged, [this] { selectionTimer.start(); });
    On(kInContextEditing, [this] { OnInContextEditing(); });
    OnAny({&kLoadComplete, &kAppUIInitialized}, [this] { FullUpdate(); });
    OnAny({&kArdelFamilyInfoChanged, &kLayerVisibilityChanged, &kShowEditedGroupOnlyChanged},
          [this] { RefreshStatus(); });
}

InstanceTree::~InstanceTree() {
    // The tree still exists here: child widgets are destroyed later, by the QWidget destructor.
    Utils::SaveColumnWidths(tree, kSettingsPrefix);
}

void InstanceTree::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // Keeps the tree from reacting to its own changes, and from working during a drag in the view.
    if (!updating && !Tools::IsInContinuousAction())
        MessageListener::ReceiveMessage(message, payload);
}

void InstanceTree::enterEvent(QEvent*) {
    ReportPanelUsage("Groups Tree");
}

void InstanceTree::SetupToolbar() {
    QToolBar* toolbar = AddToolbar(this, "InstanceTreeToolbar");
    editAction = AddToolbarButton(
        toolbar, ":/Images/Groups/group_tree_toolbar_edit@2x.png", Tr("Edit Group"), [this] { EditGroup(); },
        "EditGroup");
    deleteAction = AddToolbarButton(
        toolbar, kRemoveIcon, Tr("Delete Group"), [this] { DeleteInstances(); }, "DeleteGroup");
    editAction->setEnabled(false);
    deleteAction->setEnabled(false);
    toolbar->addSeparator();
    categoryMenu = new QtGroupCategoryMenu(this, updating, true);
    toolbar->addWidget(categoryMenu);
}

void InstanceTree::SetupTree() {
    tree = new QTreeWidget(this);
    layout()->addWidget(tree);
    SetUpPanelTree(tree, {Tr("Group of"), Tr("Instance"), Tr("Status")});
    tree->setExpandsOnDoubleClick(false);
    tree->setColumnWidth(InstanceRow::kGroupColumn, kGroupColumnWidth);
    tree->setColumnWidth(InstanceRow::kInstanceColumn, kInstanceColumnWidth);
    tree->setColumnWidth(InstanceRow::kStatusColumn, kStatusColumnWidth);
    // Comes after the default widths, which it would otherwise lose to.
    Utils::RestoreColumnWidths(tree, kSettingsPrefix);
    // A column's delegate takes precedence over the tree's, so the edit delegate set below does
    // not serve the status column.
    tree->setItemDelegateForColumn(InstanceRow::kStatusColumn, new InstanceTreeStatus(tree));

    SetCellEditHandler(tree, [](const QTreeWidgetItem* row, int, const std::string& name) {
        // Renames the group rather than the one instance, so its other placements show the new
        // name too. The cast holds because the tree is filled with InstanceRow objects alone.
        Model::SetGroupHistoryName(ReferencedHistory(static_cast<const InstanceRow*>(row)->GetPath()), name);
    });
    SetContextMenu(tree, [this](QMenu& menu) { FillContextMenu(menu); });
    connect(tree, &QTreeWidget::itemClicked, this, &InstanceTree::OnItemClicked);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &InstanceTree::OnItemDoubleClicked);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &InstanceTree::OnItemSelectionChanged);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) { OnItemExpansion(row, true); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) { OnItemExpansion(row, false); });
}

bool InstanceTree::IsPopulated() const {
    // The main sketch's row is not in the map, so a tree with just that row counts as unpopulated.
    return !rowsByPath.empty();
}

void InstanceTree::OnModelChanged(const Gryph::ModelChangeData& change) {
    if (!IsPopulated() || change.kind == ChangeKind::Transient)
        return;
    if (change.kind == ChangeKind::ModelEmptying)
        return ClearRows();
    if (!change.HasDeltas())
        return;

    const Changes instances(change, nObjectType::Instance);
    // Rows can be appended only for instances placed directly in the main sketch. One created
    // inside a group would have to appear below each placement of that group, which takes a
    // rebuild.
    const bool canAppend = change.kind == ChangeKind::NewDelta && change.history == Model::GetHistoryID();
    if (!instances.deleted.empty() || (!instances.created.empty() && !canAppend) ||
        (!instances.changed.empty() && Changes(change, nObjectType::Group).Any()))
        return FullUpdate();

    QList<QTreeWidgetItem*> rows;
    // The path has a single step, from the main history to the instance. An instance that already
    // has a row is skipped.
    for (const Gryph::ObjectID instance : instances.created)
        if (const GroupInstancePath path{{change.history, instance}}; !FindRow(path))
            rows << MakeInstanceRow(path);
    rootRow->addChildren(rows);
    SelectFromCore();
}

void InstanceTree::OnInContextEditing() {
    // The rows must exist before the edited one can be revealed.
    if (GroupEdit::IsEditingInContext() && visible && !IsPopulated())
        Rebuild();
    RevealEditedGroup();
    SelectFromCore();
}

void InstanceTree::OnDockVisibilityChanged(bool isVisible) {
    // Recorded even before the application is ready, since FullUpdate reads it once the interface
    // has been initialized.
    visible = isVisible;
    if (!visible || !IsAppInitialized())
        return;
    if (rebuildPending)
        Rebuild();
    SelectFromCore();
}

void InstanceTree::OnItemExpansion(QTreeWidgetItem* row, bool expanded) {
    if (updating)
        return;
    // Opening the main sketch's row fills an unpopulated tree on demand. If the model has no
    // instances, FillRoot closes the row again.
    if (expanded && !IsPopulated())
        FillRoot();
    // setExpanded() emits the signal that leads here, so without the guard each descendant would
    // start its own pass.
    const QScopedValueRollback guard(updating, true);
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        SetDescendantsExpanded(row, expanded);
}

void InstanceTree::FullUpdate() {
    if (visible)
        Rebuild();
    else
        ClearRows();
    SelectFromCore();
}

void InstanceTree::Rebuild() {
    const QScopedValueRollback guard(updating, true);
    // Paths outlast the rows, which ClearRows deletes. A path that has no row after the refill is
    // passed over.
    Gryph::GroupInstancePaths expandedPaths;
    for (const auto& [path, row] : rowsByPath)
        if (row->childCount() > 0 && row->isExpanded())
            expandedPaths.push_back(path);

    ClearRows();
    FillRoot();
    // Must follow ClearRows, which sets the flag.
    rebuildPending = false;
    for (const GroupInstancePath& path : expandedPaths)
        if (InstanceRow* row = FindRow(path))
            row->setExpanded(true);
    RevealEditedGroup();
}

void InstanceTree::ClearRows() {
    const QScopedValueRollback guard(updating, true);
    // The map goes first, as tree->clear() deletes the rows it points to.
    rowsByPath.clear();
    tree->clear();
    rootRow = new InstanceRow({});
    // Shows the expander although there are no children yet, so that the user can ask for them.
    rootRow->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    tree->addTopLevelItem(rootRow);
    rebuildPending = true;
}

void InstanceTree::FillRoot() {
    const QScopedValueRollback guard(updating, true);
    AddChildInstances(rootRow, Model::GetHistoryID());
    rootRow->setExpanded(IsPopulated());
}

void InstanceTree::AddChildInstances(InstanceRow* parent, Gryph::HistoryID history) {
    Gryph::ObjectIDs instances;
    Gryph::ReadOrDefault(Gryph::APIGetAllObjectsByTypeReadOnly(history, nObjectType::Instance, instances));
    QList<QTreeWidgetItem*> rows;
    // Recurses through MakeInstanceRow. If the main sketch places a group twice and that group
    // holds 3 instances, this makes 2 + 2 * 3 = 8 rows, each with its own path.
    for (const Gryph::ObjectID instance : instances)
        rows << MakeInstanceRow(parent->GetPath().Child({history, instance}));
    // The subtrees are complete by now and enter the tree in one call.
    parent->addChildren(rows);
}

InstanceRow* InstanceTree::MakeInstanceRow(const GroupInstancePath& path) {
    auto* row = new InstanceRow(path);
    rowsByPath[path] = row;
    // Builds everything below the row while it is still detached; the caller then has to add it to
    // a parent, which takes ownership.
    AddChildInstances(row, ReferencedHistory(path));
    return row;
}

InstanceRow* InstanceTree::FindRow(const GroupInstancePath& path) const {
    // The empty path gives null, as the main sketch's row is kept in `rootRow` instead.
    const auto found = rowsByPath.find(path);
    return found == rowsByPath.end() ? nullptr : found->second;
}

void InstanceTree::RevealEditedGroup() {
    const QScopedValueRollback guard(updating, true);
    if (InstanceRow* row = FindRow(GroupEdit::GetInContextEditingPath())) {
        // Starts at the parent: the edited row becomes visible but is not opened itself.
        for (QTreeWidgetItem* ancestor = row->parent(); ancestor; ancestor = ancestor->parent())
            ancestor->setExpanded(true);
        tree->scrollToItem(row);
    }
}

void InstanceTree::RefreshStatus() {
    // A repaint is enough, because rows fetch their state from the model as they are drawn.
    tree->viewport()->update();
    OnItemSelectionChanged();
}

void InstanceTree::SelectFromCore() {
    if (visible && IsPopulated()) {
        std::set<const QTreeWidgetItem*> rows;
        for (const GroupInstancePath& path : Selection::Selected())
            if (const InstanceRow* row = FindRow(path))
                rows.insert(row);
        // Ends with this block, so `updating` has its former value again when RefreshStatus runs.
        const QScopedValueRollback guard(updating, true);
        SelectRows(tree, rows);
    }
    RefreshStatus();
}
