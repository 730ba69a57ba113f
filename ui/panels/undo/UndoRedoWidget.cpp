/*
 * Shows the undo histories as top-level rows with their states as children, and turns the
 * selection into rename, merge and roll calls on UndoManagement. Messages pass the filter in
 * ReceiveMessage, then the handlers set up in Subscribe, which end in Rebuild for the whole tree
 * or RefreshHistory for one history. The tree owns the rows and historyRows finds them by ID, so
 * the two must change together. While the dock is hidden, pending flags hold back the work until
 * OnVisibilityChanged.
 */
#include "ui/panels/undo/UndoRedoWidget.h"

#include "core/app/Application.h"
#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/notifications/UI.h"
#include "core/tools/Tools.h"
#include "gryph/Histories.h"
#include "lingvel/I18N.h"
#include "ui/common/ColumnWidths.h"
#include "ui/common/InputDialogs.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/panels/common/TreeRows.h"

#include <QMenu>

#include <algorithm>

using namespace Velmo;
using namespace Velmo::Panels;
using UndoManagement::HistoryID;
using UndoManagement::kAllHistories;

namespace {

constexpr char kSettingsPrefix[] = "UndoRedoWidget";
/// The first three leave the fourth in sight in a panel of the default width.
constexpr int kColumnWidths[] = {120, 85, 55, 195};

} // namespace

UndoRedoWidget::UndoRedoWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("UndoRedoWidget");
    SetUpPanelTree(this, {Tr("Group"), Tr("Time"), Tr("User"), Tr("Affects Others")});
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, kColumnWidths[column]);
    // Comes after the defaults are set, so that saved widths win over them.
    Utils::RestoreColumnWidths(this, kSettingsPrefix);

    SetContextMenu(this, [this](QMenu& menu) { FillContextMenu(menu); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, &UndoRedoWidget::RollTo);
    OnDockVisibility(parent, this, [this](bool isVisible) { OnVisibilityChanged(isVisible); });
    Subscribe();
}

UndoRedoWidget::~UndoRedoWidget() {
    Utils::SaveColumnWidths(this, kSettingsPrefix);
    // The rows hold a reference to names, which is destroyed before the QTreeWidget base would
    // delete them, so they must go here.
    ClearRows();
}

void UndoRedoWidget::Subscribe() {
    On(kModelChanged, [this](const Gryph::ModelChangeData& change) { OnModelChanged(change); });
    OnAny({&kLoadComplete, &kTestRunning}, [this] { Rebuild(); });
    On(kInContextEditing, [this] { UpdateEditingMarks(); });
    On(kUndoManagerUpdate,
       [this](HistoryID history) { history == kAllHistories ? Rebuild() : RefreshHistory(history); });
    On(kUndoManagerDeleteAllRedo, [this](HistoryID history) {
        // RefreshHistory would add a missing row; this test keeps the message from doing so.
        if (historyRows.contains(history))
            RefreshHistory(history);
    });
    On(kUndoManagerStateAdded, [this](UndoManagement::StateID state) {
        // A state can belong to several histories, and each of them shows it as a child.
        for (const HistoryID history : UndoManagement::GetStateHistories(state))
            RefreshHistory(history);
    });
    // The repaint after every message is all that these need.
    OnAny({&kUndoRedoExecuted, &kUndoRedoPerHistory, &kUndoManagerStateNameChange}, [] {});
}

void UndoRedoWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // kTestRunning too gets through only when no test is running; its Rebuild then catches up on
    // what was dropped.
    if (Testing::IsRunning())
        return;
    // Only the loss of the redo states is shown during a drag; whoever drags broadcasts the rest when it ends.
    if (&message != &kUndoManagerDeleteAllRedo && Tools::IsInContinuousAction())
        return;
    // Transient changes neither invalidate the cached names nor cause a repaint.
    if (&message == &kModelChanged && kModelChanged.extract(payload).kind == Gryph::ChangeKind::Transient)
        return;
    MessageListener::ReceiveMessage(message, payload);
    viewport()->update();
}

void UndoRedoWidget::enterEvent(QEvent*) {
    ReportPanelUsage("Undo Manager");
}

void UndoRedoWidget::OnModelChanged(const Gryph::ModelChangeData& change) {
    names.Invalidate();
    if (change.kind == Gryph::ChangeKind::ModelEmptying) {
        ClearRows();
    } else if (change.kind == Gryph::ChangeKind::ModelReplaced) {
        Rebuild();
    } else if (change.kind == Gryph::ChangeKind::HistoryDeleted) {
        // The map entry goes first, so no dangling pointer is left; deleting the item also takes
        // it out of the tree. A history without a row gives an empty node, and nothing happens.
        if (const auto entry = historyRows.extract(change.history))
            delete entry.mapped();
    }
}

void UndoRedoWidget::OnVisibilityChanged(bool isVisible) {
    visible = isVisible;
    if (!IsAppInitialized())
        return;
    // One branch is enough, since Rebuild ends by updating the editing marks itself.
    if (rebuildPending)
        Rebuild();
    else if (editingMarksPending)
        UpdateEditingMarks();
}

void UndoRedoWidget::ClearRows() {
    // The map is emptied before clear() deletes the rows that it points to.
    historyRows.clear();
    clear();
    names.Invalidate();
}

void UndoRedoWidget::Rebuild() {
    ClearRows();
    // Must be settled before the loop below, because RefreshHistory does nothing while a rebuild
    // is pending.
    rebuildPending = !visible;
    if (rebuildPending)
        return;
    std::vector<HistoryID> histories;
    Gryph::ReadOrDefault(Gryph::APIGetAllHistoriesReadOnly(histories));
    for (const HistoryID history : histories)
        RefreshHistory(history);
    UpdateEditingMarks();
}

void UndoRedoWidget::UpdateEditingMarks() {
    editingMarksPending = !visible;
    if (editingMarksPending)
        return;
    const HistoryID edited = GroupEdit::GetEditingHistoryID();
    collapseAll();
    clearSelection();
    // When the edited history has no row, the tree stays collapsed with nothing selected.
    if (const auto row = historyRows.find(edited); row != historyRows.end()) {
        row->second->setExpanded(true);
        row->second->setSelected(true);
        scrollToItem(row->second, QAbstractItemView::PositionAtTop);
    }
}

void UndoRedoWidget::RefreshHistory(HistoryID history) {
    if (rebuildPending)
        return;
    // A history not seen before gets a null entry here, which is filled at once; a null left in
    // the map would crash UpdateEditingMarks.
    HistoryRow*& row = historyRows[history];
    if (!row) {
        // The row joins the tree before it is expanded, as setExpanded has no effect on an item
        // outside a tree.
        addTopLevelItem(row = new HistoryRow(history, names));
        row->setExpanded(history == GroupEdit::GetEditingHistoryID());
    }
    row->SyncStates();
}

void UndoRedoWidget::FillContextMenu(QMenu& menu) {
    const QList<QTreeWidgetItem*> rows = selectedItems();
    // Only state rows have a parent. One state and one history selected give 1 of 2, so neither
    // merge is offered; two histories give 0 of 2 and offer the merge of their current states.
    const auto states = std::ranges::count_if(rows, [](const QTreeWidgetItem* row) { return row->parent(); });
    if (states > 0 && states == rows.size())
        menu.addAction(Tr("Rename"), this, &UndoRedoWidget::RenameState);
    if (states > 1 && states == rows.size())
        menu.addAction(Tr("Merge States"), this, &UndoRedoWidget::MergeStates);
    if (states == 0 && rows.size() > 1)
        menu.addAction(Tr("Merge Current States"), this, &UndoRedoWidget::MergeCurrentStates);
    menu.addAction(Tr("Roll To"), this, &UndoRedoWidget::RollTo);
}

QTreeWidgetItem* UndoRedoWidget::SelectedState() const {
    QTreeWidgetItem* row = OnlySelectedRow(this);
    return row && row->parent() ? row : nullptr;
}

void UndoRedoWidget::RenameState() {
    const QTreeWidgetItem* row = SelectedState();
    if (!row)
        return;
    // The row may go while the dialog is open.
    const UndoManagement::StateID state = RowID(row);
    const QString current = row->text(kUndoNameColumn);
    const QString name =
        Utils::GetTextInput(this, Tr("Enter State Name"), Tr("State Name:"), QLineEdit::Normal, current);
    // An unnamed state 7 is offered as "State 7"; accepting that unchanged sets no name.
    if (!name.isEmpty() && name != current && !UndoManagement::SetStateName(state, name.toStdString()))
        UI::ShowError(Tr("Error setting state name."));
}

void UndoRedoWidget::MergeStates() {
    if (!UndoManagement::MergeStates(SelectedRowIDs(this)))
        UI::ShowError(Tr("Unable to merge the selected states."));
}

void UndoRedoWidget::MergeCurrentStates() {
    // The IDs here are those of histories, while MergeStates passes states; the menu offers each
    // only for a selection of the right kind.
    if (!UndoManagement::MergeCurrentStates(SelectedRowIDs(this)))
        UI::ShowError(Tr("Unable to merge the states in those histories."));
}

void UndoRedoWidget::RollTo() {
    const QTreeWidgetItem* row = SelectedState();
    // The parent row tells which history to roll, since the same state may stand under several. A
    // double click on a history row does nothing.
    if (row && !UndoManagement::RollTo(RowID(row->parent()), RowID(row), false))
        UI::ShowError(Tr("Unable to roll to the selected state."));
}
