#pragma once

#include "gryph/Ids.h"
#include "ui/panels/common/ReorderTreeWidget.h"

/// The visible images of the group being edited, the topmost first. A click selects one, and a drag restacks it.
class DragDropTreeWidget : public Velmo::Panels::DropTreeWidget {
public:
    /// The row of the first selected object is selected. `busyFlag` is raised during a drag, which the list must
    /// outlive.
    DragDropTreeWidget(QWidget* parent, bool& busyFlag);

    /// Not valid while no row is selected.
    Gryph::ObjectHistoryID SelectedImage() const;

protected:
    void startDrag(Qt::DropActions actions) override;
    void DropSelectedRows(QTreeWidgetItem* target) override;

private:
    void Fill();

    Gryph::HistoryID history;
    bool& busyFlag;
};
