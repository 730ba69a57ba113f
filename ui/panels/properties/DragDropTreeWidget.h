#pragma once

#include "gryph/Ids.h"
#include "ui/panels/common/ReorderTreeWidget.h"

/// The visible images of the group being edited, the topmost first. A click selects one, and a drag restacks it.
class DragDropTreeWidget : public Velmo::Panels::DropTreeWidget {
public:
    /// The row of the first selected object is selected.
    explicit DragDropTreeWidget(QWidget* parent);

    /// Not valid while no row is selected.
    Gryph::ObjectHistoryID SelectedImage() const;

protected:
    void DropSelectedRows(QTreeWidgetItem* target) override;

private:
    void Fill();

    Gryph::HistoryID history;
};
