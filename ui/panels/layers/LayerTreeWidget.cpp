/*
 * Turns drags, keys and clicks on rows into operations on layers, which are addressed by ID
 * because a row number is not a place in the full layer list.
 */
#include "ui/panels/layers/LayerTreeWidget.h"

#include "core/layers/Layers.h"
#include "ui/panels/common/TreeRows.h"

#include <algorithm>

using namespace Velmo;
using namespace Velmo::Panels;

void LayerTreeWidget::DeleteSelectedRows() {
    Layers::DeleteLayers(SelectedRowIDs(this));
}

std::vector<std::uint64_t> LayerTreeWidget::LayersCheckedWith(const QTreeWidgetItem* row) const {
    // Empty except during a mouse press, so a box toggled by key uses the current selection.
    const std::vector<std::uint64_t> selected = selectedAtPress.empty() ? SelectedRowIDs(this) : selectedAtPress;
    return std::ranges::count(selected, RowID(row)) > 0 ? selected : std::vector{RowID(row)};
}

QTreeWidgetItem* LayerTreeWidget::FindRow(std::uint64_t layer) const {
    for (int number = 0; number < topLevelItemCount(); ++number)
        if (RowID(topLevelItem(number)) == layer)
            return topLevelItem(number);
    return nullptr;
}

void LayerTreeWidget::DropSelectedRows(QTreeWidgetItem* target) {
    const std::uint64_t layer = std::ranges::min(SelectedRowIDs(this));
    // Of six rows, row 1 dropped on row 4 goes to 3, on row 2 to 2, and on row 5 to 5.
    const int from = indexOfTopLevelItem(FindRow(layer));
    const int to = indexOfTopLevelItem(target);
    // Dragged down, a layer lands above the target, unless that is its neighbour or the last row.
    const bool above = to - from > 1 && to != topLevelItemCount() - 1;
    MoveLayerToRow(layer, above ? to - 1 : to);
}

void LayerTreeWidget::MoveRow(QTreeWidgetItem* row, int step) {
    MoveLayerToRow(RowID(row), indexOfTopLevelItem(row) + step);
}

void LayerTreeWidget::MoveLayerToRow(std::uint64_t layer, int rowNumber) {
    // Null beyond either end, so moving the first row up does nothing.
    if (const QTreeWidgetItem* target = topLevelItem(rowNumber)) {
        const std::vector<Layers::LayerID> layers = Layers::GetAllLayers();
        Layers::ChangeLayerOrder(layer, std::ranges::find(layers, RowID(target)) - layers.begin());
    }
}

void LayerTreeWidget::mousePressEvent(QMouseEvent* event) {
    // Taken first, as the base class may change the selection.
    selectedAtPress = SelectedRowIDs(this);
    ReorderTreeWidget::mousePressEvent(event);
}

void LayerTreeWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Check boxes toggle in here, while the remembered selection is still needed.
    ReorderTreeWidget::mouseReleaseEvent(event);
    selectedAtPress.clear();
}
