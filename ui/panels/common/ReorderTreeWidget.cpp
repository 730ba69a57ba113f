/*
 * Turns drops and keys on a tree into calls of the subclass's virtual methods, without changing a
 * row itself. A key passes through twice: event() claims it as a shortcut override, upon which Qt
 * delivers it as an ordinary key press, and keyPressEvent() acts on that. Both use the same two
 * key tests, which must stay in step.
 */
#include "ui/panels/common/ReorderTreeWidget.h"

#include "core/commands/KeyboardInput.h"
#include "ui/common/VirtualKeys.h"
#include "ui/panels/common/TreeRows.h"

#include <QDropEvent>
#include <QKeyEvent>

namespace Velmo::Panels {

namespace {

bool IsDelete(const QKeyEvent& event) {
    return Utils::ToVirtualKey(event) == VirtualKey::Delete;
}

/// 0 for a key that moves nothing.
int MoveStep(const QKeyEvent& event) {
    // The keypad flag is masked out because Qt sets it for arrow keys on some platforms.
    // Ctrl+Shift+Up still gives 0, since Ctrl must be the sole modifier left.
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return 0;
    const int key = Utils::ToVirtualKey(event);
    return key == VirtualKey::Up ? -1 : key == VirtualKey::Down ? 1 : 0;
}

} // namespace

DropTreeWidget::DropTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDropIndicatorShown(true);
}

void DropTreeWidget::dropEvent(QDropEvent* event) {
    // An accepted move would make the view remove the dragged rows.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    // The base handler is not called, so the end of the drag is tidied up here, before the
    // subclass reacts to the drop.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (QTreeWidgetItem* target = itemAt(event->pos()); target && selectionModel()->hasSelection())
        DropSelectedRows(target);
}

bool ReorderTreeWidget::event(QEvent* event) {
    // The window's shortcuts would act on the model's selection instead.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (IsDelete(key) || MoveStep(key) != 0) {
            event->accept();
            return true;
        }
    }
    return DropTreeWidget::event(event);
}

void ReorderTreeWidget::keyPressEvent(QKeyEvent* event) {
    if (IsDelete(*event)) {
        // A held Delete key acts once, whereas a held Ctrl+Up or Ctrl+Down goes on moving the row.
        if (!event->isAutoRepeat() && selectionModel()->hasSelection())
            DeleteSelectedRows();
    } else if (const int step = MoveStep(*event)) {
        if (QTreeWidgetItem* row = OnlySelectedRow(this))
            MoveRow(row, step);
    } else {
        DropTreeWidget::keyPressEvent(event);
    }
}

} // namespace Velmo::Panels
