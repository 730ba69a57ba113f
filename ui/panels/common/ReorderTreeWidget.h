#pragma once

#include <QTreeWidget>

namespace Velmo::Panels {

/// A tree whose rows can be dragged. It never moves one itself: the subclass tells the core, and the new order comes
/// back with the core's message.
class DropTreeWidget : public QTreeWidget {
public:
    explicit DropTreeWidget(QWidget* parent);

protected:
    /// The selected rows were dropped at `target`; dropIndicatorPosition() says on which side.
    virtual void DropSelectedRows(QTreeWidgetItem* target) = 0;

    void dropEvent(QDropEvent* event) override;
};

/// The same with keys: Delete removes the selected rows, and Ctrl+Up and Ctrl+Down move a single one.
class ReorderTreeWidget : public DropTreeWidget {
public:
    using DropTreeWidget::DropTreeWidget;

    virtual void DeleteSelectedRows() = 0;

protected:
    /// `step` is -1 for up and 1 for down.
    virtual void MoveRow(QTreeWidgetItem* row, int step) = 0;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace Velmo::Panels
