/*
 * Lists the layers that pass the filter, with check boxes for their flags, and keeps the rows in
 * step with the core through messages. Rebuild replaces the rows and RefreshRows rewrites those
 * that exist; both write through FillRow, which raises `updating` so that OnItemChanged does not
 * take the change for a click. A real click goes through kFlagColumns to the core, and the rows
 * are then read back. The layer picker in the toolbar is refreshed separately, and waits while a
 * continuous action runs.
 */
#include "ui/panels/layers/LayerWidget.h"

#include "core/app/AppMessages.h"
#include "core/app/DebugMode.h"
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoManagement.h"
#include "lingvel/I18N.h"
#include "ui/panels/common/TreeRows.h"
#include "ui/panels/layers/LayerTreeWidget.h"
#include "ui/panels/layers/QtLayersMenu.h"

#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>

using namespace Velmo;
using namespace Velmo::Panels;
using Layers::LayerData;
using Layers::LayerID;

namespace {

constexpr int kCheckColumnWidth = 30;

/// A column of check boxes.
struct FlagColumn {
    const char* icon;
    // The texts are kept untranslated in the table and go through Tr where they are shown.
    const char* headerTip;
    const char* rowTip;
    // Tells what the box shows, which may be the reverse of the stored flag: the lock box is
    // checked when `pickable` is false.
    bool (*isChecked)(const LayerData& layer);
    void (*check)(const std::vector<LayerID>& layers, bool checked);
};

void Show(const std::vector<LayerID>& layers, bool visible) {
    std::vector<LayerData> records;
    // All layers go to the core in one call, with just the ID and the visibility filled in.
    for (const LayerID layer : layers)
        records.emplace_back(layer, "", visible);
    Layers::SetLayersVisibility(records);
}

void SetAll(const std::vector<LayerID>& layers, bool (*set)(LayerID, bool), bool value, const std::string& stateName) {
    // One state around the loop, so a click that changes several layers is undone in one step.
    UndoManagement::StateManager state;
    for (const LayerID layer : layers)
        set(layer, value);
    state.Apply(stateName);
}

void Lock(const std::vector<LayerID>& layers, bool locked) {
    // The box says locked where the core stores pickable. Checking it calls SetLayerPickable with
    // false and names the step "Lock Layer".
    SetAll(layers, Layers::SetLayerPickable, !locked, locked ? Tr("Lock Layer") : Tr("Unlock Layer"));
}

void Include(const std::vector<LayerID>& layers, bool included) {
    SetAll(layers, Layers::SetLoadInArdel, included, included ? Tr("Include Layer") : Tr("Exclude Layer"));
}

/// The last is shown only in a debug mode.
constexpr FlagColumn kFlagColumns[] = {
    {":/Images/Layers/button_visible.png", TrNoop("Show/hide all objects on the layer"),
     TrNoop("Check to show all objects on this layer"), [](const LayerData& layer) { return layer.visible; }, Show},
    {":/Images/Layers/button_pickable.png", TrNoop("Lock/unlock all objects on the layer"),
     TrNoop("Check to lock all objects on this layer"), [](const LayerData& layer) { return !layer.pickable; }, Lock},
    {":/Images/Toolbars/button_send_to_ardel@2x.png",
     TrNoop("Include/exclude all objects on the layer when sending data to Ardel"),
     TrNoop("Check to include all objects on this layer when sending data to Ardel"),
     [](const LayerData& layer) { return layer.includeInArdel; }, Include},
};

int CountFlagColumns() {
    // Also the number of the name column, which follows the boxes: without the debug mode, boxes
    // are in columns 0 and 1 and the name in 2. Leaving one out by count works only while the
    // debug column is last in the table.
    return std::ssize(kFlagColumns) - (DebugMode::GetMode(DebugMode::kDebugModeLayerIncludeInArdel) ? 0 : 1);
}

void Rename(const QTreeWidgetItem* row, int, const std::string& name) {
    // If the name is refused, the layer keeps its old one and the reason is shown.
    if (std::string refusal; Layers::IsValidLayerName(RowID(row), name, refusal))
        Layers::SetLayerName(RowID(row), name);
    else
        UI::ShowError(refusal);
}

} // namespace

LayerWidget::LayerWidget(QWidget* parent) : QWidget(parent), nameColumn(CountFlagColumns()) {
    // Comes before the handlers and Rebuild, which use the widgets made here. The column count is
    // already settled by then and is not read again if the debug mode changes.
    SetupUi();
    On(kLayerManagerChanged, [this](const LayerChangeDetails& details) { OnLayersChanged(details); });
    On(kLayerVisibilityChanged, [this] { RefreshRows(); });
    On(kSelectionsChanged, [this] { RefreshLayerPicker(); });
    // Model changes only leave a note, and the next timer tick acts on it, so a burst of changes
    // costs one refresh of the picker.
    On(kModelChanged, [this](const Gryph::ModelChangeData& change) { pickerRefreshWanted |= change.HasDeltas(); });
    On(kTimerTicked, [this] {
        if (pickerRefreshWanted)
            RefreshLayerPicker();
    });
    On(kAppUIInitialized, [this] { RefreshLayerPicker(); });
    // Makes up for a rebuild that ClearAndRebuild put off. The flag is lowered before Rebuild
    // runs, and without a pending rebuild nothing happens.
    On(kUndoRedoMultipleHistoriesEnded, [this] {
        if (std::exchange(rebuildPending, false))
            Rebuild();
    });
    Rebuild();
}

void LayerWidget::enterEvent(QEvent*) {
    ReportPanelUsage("Layers");
}

void LayerWidget::SetupUi() {
    setObjectName("LayerWidget");
    QVBoxLayout* layout = MakePanelLayout(this);

    QToolBar* toolbar = AddToolbar(this, "LayersToolbar");
    AddToolbarButton(
        toolbar, kAddIcon, Tr("Add Layer"), [this] { AddLayer(); }, "AddLayer");
    // The list is created further down, in SetupList; the action reaches it only when triggered.
    deleteAction = AddToolbarButton(
        toolbar, kRemoveIcon, Tr("Delete Layer"), [this] { list->DeleteSelectedRows(); }, "DeleteLayer");
    // Nothing is selected yet. From here on the list's selection signal switches the action.
    deleteAction->setEnabled(false);
    toolbar->addSeparator();
    layerPicker = new QtLayersMenu(this, true);
    toolbar->addWidget(layerPicker);

    filterBox = new FilterBox(this);
    connect(filterBox, &QLineEdit::textChanged, this, &LayerWidget::ClearAndRebuild);
    layout->addWidget(filterBox);

    SetupList();
    layout->addWidget(list);
}

void LayerWidget::SetupList() {
    list = new LayerTreeWidget(this);
    list->setObjectName("LayersTreeWidget");
    list->setRootIsDecorated(false);
    // The box columns get empty titles, since icons stand for them: two boxes give "", "" and
    // "Name".
    SetUpPanelTree(list, QVector<QString>(nameColumn).toList() << Tr("Name"));
    // Lowered before the widths are set, as the header's minimum could otherwise be wider than a
    // box column.
    list->header()->setMinimumSectionSize(kCheckColumnWidth);
    list->header()->setSectionsMovable(false);
    for (int column = 0; column < nameColumn; ++column) {
        list->headerItem()->setIcon(column, QIcon(kFlagColumns[column].icon));
        list->headerItem()->setToolTip(column, Tr(kFlagColumns[column].headerTip));
        list->header()->setSectionResizeMode(column, QHeaderView::Fixed);
        list->setColumnWidth(column, kCheckColumnWidth);
    }
    list->headerItem()->setToolTip(nameColumn, Tr("Double click on the name of a layer to edit it"));

    SetCellEditHandler(list, Rename);
    SetContextMenu(list, [this](QMenu& menu) { FillContextMenu(menu); });
    connect(list, &QTreeWidget::itemChanged, this, &LayerWidget::OnItemChanged);
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            [this] { deleteAction->setEnabled(list->selectionModel()->hasSelection()); });
    // Double clicks on the boxes must not open an editor, so only the name column does.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        if (column == nameColumn)
            EditCell(row, column);
    });
}

void LayerWidget::FillContextMenu(QMenu& menu) {
    const bool anySelected = list->selectionModel()->hasSelection();
    if (anySelected) {
        menu.addAction(Tr("Select All On Layers"), [this] { SelectObjectsOnSelectedLayers(); });
        menu.addSeparator();
    }
    menu.addAction(Tr("Add Layer"), [this] { AddLayer(); });
    if (anySelected)
        menu.addAction(Tr("&Delete Layer"), [this] { list->DeleteSelectedRows(); });
    // The row is looked up again when the entry is triggered, so no row pointer is kept while the
    // menu is open.
    if (OnlySelectedRow(list))
        menu.addAction(Tr("&Edit Name"), [this] { EditCell(OnlySelectedRow(list), nameColumn); });
    menu.addSeparator();
    menu.addAction(Tr("Select All Layers"), list, &QTreeView::selectAll);
}

void LayerWidget::Rebuild() {
    std::vector<LayerData> layers = Layers::GetLayerList();
    // Filtered before the rows are made, so that rows and layers match one to one: if 4 of 10
    // layers pass, they fill rows 0 to 3.
    std::erase_if(layers, [this](const LayerData& layer) { return !filterBox->Matches(layer.name); });
    ResetRows(list, static_cast<int>(layers.size()));
    int number = 0;
    for (const LayerData& layer : layers)
        FillRow(list->topLevelItem(number++), layer);
}

void LayerWidget::ClearAndRebuild() {
    if (!UndoManagement::IsInRollingMultipleHistories()) {
        Rebuild();
        return;
    }
    // While several histories are being rolled, the rows are dropped and not read anew; the
    // message at the end of the undo or redo brings them back.
    ResetRows(list, 0);
    rebuildPending = true;
}

void LayerWidget::RefreshRows() {
    // Order and number of rows stay as they are. A row whose layer can no longer be read is passed
    // over.
    for (QTreeWidgetItemIterator row(list); *row; ++row)
        if (LayerData layer; Layers::GetLayerData(RowID(*row), layer))
            FillRow(*row, layer);
}

void LayerWidget::FillRow(QTreeWidgetItem* row, const LayerData& layer) {
    // Each setter below may emit itemChanged. Unguarded, that would write the value back to the
    // core, and as OnItemChanged ends in RefreshRows, it could come round again.
    const QScopedValueRollback guard(updating, true);
    SetRowID(row, layer.id);
    for (int column = 0; column < nameColumn; ++column) {
        row->setCheckState(column, kFlagColumns[column].isChecked(layer) ? Qt::Checked : Qt::Unchecked);
        row->setToolTip(column, Tr(kFlagColumns[column].rowTip));
    }
    row->setText(nameColumn, QString::fromStdString(layer.name));
    row->setToolTip(nameColumn, Tr("Double click to edit the name of this layer"));
    // Editable from the start, as a later change of flags would read as a click on the first box.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
}

void LayerWidget::OnLayersChanged(const LayerChangeDetails& details) {
    // The rows must be new before MakeCurrent looks for the moved layer. If the rebuild was put
    // off, it finds no row and leaves the selection alone.
    ClearAndRebuild();
    RefreshLayerPicker();
    if (const LayerMove* move = FindLayerMove(details))
        MakeCurrent(move->first);
}

void LayerWidget::RefreshLayerPicker() {
    // During a continuous action the refresh is noted for a later timer tick. Otherwise the same
    // assignment clears the note.
    pickerRefreshWanted = Tools::IsInContinuousAction();
    if (!pickerRefreshWanted)
        layerPicker->Refresh();
}

void LayerWidget::AddLayer() {
    // The new layer becomes current only if it already has a row, so one that the filter hides is
    // added without being selected.
    MakeCurrent(Layers::GetLayerID(Layers::AddLayer(GroupEdit::GetEditingHistoryID(), "", true).second));
}

void LayerWidget::MakeCurrent(LayerID layer) {
    if (QTreeWidgetItem* row = list->FindRow(layer)) {
        // Replaces the selection with this whole row, so a following delete applies to this layer
        // alone.
        list->setCurrentItem(row, nameColumn, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollToItem(row, QAbstractItemView::PositionAtCenter);
    }
}

void LayerWidget::OnItemChanged(QTreeWidgetItem* row, int column) {
    // Names are saved by Rename instead. The test also keeps the column within the boxes that
    // kFlagColumns describes.
    if (updating || column >= nameColumn)
        return;
    // The clicked row already shows its new state, which is applied to all layers selected with
    // it. Reading the rows back then updates the other boxes and shows what the core really holds.
    kFlagColumns[column].check(list->LayersCheckedWith(row), row->checkState(column) == Qt::Checked);
    RefreshRows();
}

void LayerWidget::SelectObjectsOnSelectedLayers() {
    std::vector<LayerID> layers = SelectedRowIDs(list);
    // Layers that are hidden, locked or no longer readable are left out. Of three selected layers,
    // one hidden and one locked, only the third has its objects selected.
    std::erase_if(layers, [](LayerID id) {
        LayerData layer;
        return !Layers::GetLayerData(id, layer) || !layer.visible || !layer.pickable;
    });
    Selection::SetSelections(Layers::GetAllObjectsOnLayers(layers, true));
}
