#pragma once

#include "ui/panels/common/ReorderTreeWidget.h"

#include <cstdint>
#include <vector>

/// The rows of the layers panel, which a filter may have thinned out: dragging, keys and deleting.
class LayerTreeWidget : public Velmo::Panels::ReorderTreeWidget {
public:
    using ReorderTreeWidget::ReorderTreeWidget;

    void DeleteSelectedRows() override;

    /// The layers that a check box of this row applies to: all that were selected along with it before the click.
    std::vector<std::uint64_t> LayersCheckedWith(const QTreeWidgetItem* row) const;
    /// Null when no row shows the layer.
    QTreeWidgetItem* FindRow(std::uint64_t layer) const;

protected:
    void DropSelectedRows(QTreeWidgetItem* target) override;
    void MoveRow(QTreeWidgetItem* row, int step) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Gives the layer the place, in the whole list, of the one shown in that row.
    void MoveLayerToRow(std::uint64_t layer, int rowNumber);

    std::vector<std::uint64_t> selectedAtPress;
};
