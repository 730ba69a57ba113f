/*
 * Ties the rows of a QTreeWidget to model ids and routes edits, context menus and the Delete key
 * to callbacks. The delegate and the key filter are children of their tree and so live as long as
 * it does. An edit starts in EditCell, passes through the delegate's editor and ends in the
 * handler, never in the row's own data.
 */
#include "ui/panels/common/TreeRows.h"

#include "core/commands/KeyboardInput.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/VirtualKeys.h"

#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

namespace Velmo::Panels {

namespace {

class CellEditDelegate : public QStyledItemDelegate {
public:
    CellEditDelegate(QTreeWidget* tree, CellEditHandler onEdited)
        : QStyledItemDelegate(tree), tree(tree), onEdited(std::move(onEdited)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return new QLineEditEx(parent);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // An unchanged text is not reported. The handler may delete the row, so nothing here
        // touches the index after the call.
        if (text != index.data().toString())
            onEdited(RowAt(index), index.column(), text.toStdString());
    }

private:
    const QTreeWidgetItem* RowAt(const QModelIndex& index) const {
        // Climbs to the invisible root and descends again by row numbers: the third row below the
        // second top-level row is found as root->child(1)->child(2).
        return index.isValid() ? RowAt(index.parent())->child(index.row()) : tree->invisibleRootItem();
    }

    QTreeWidget* tree;
    CellEditHandler onEdited;
};

// Sees the tree's events first. It claims the shortcut override, so that Delete arrives as a key
// press, and then consumes that press even when no row is selected.
class DeleteKeyFilter : public QObject {
public:
    DeleteKeyFilter(QTreeWidget* tree, std::function<void()> onDelete)
        : QObject(tree), tree(tree), onDelete(std::move(onDelete)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Delete on the numeric keypad counts too, but combinations such as Shift+Delete pass
        // through.
        if (Utils::ToVirtualKey(key) != VirtualKey::Delete || (key.modifiers() & ~Qt::KeypadModifier))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress && !key.isAutoRepeat() && tree->selectionModel()->hasSelection())
            onDelete();
        return true;
    }

private:
    QTreeWidget* tree;
    std::function<void()> onDelete;
};

} // namespace

std::uint64_t RowID(const QTreeWidgetItem* row) {
    // A row that was never given an id yields 0.
    return row->data(0, Qt::UserRole).toULongLong();
}

void SetRowID(QTreeWidgetItem* row, std::uint64_t id) {
    row->setData(0, Qt::UserRole, qulonglong{id});
}

std::vector<std::uint64_t> SelectedRowIDs(const QTreeWidget* tree) {
    std::vector<std::uint64_t> ids;
    for (const QTreeWidgetItem* row : tree->selectedItems())
        ids.push_back(RowID(row));
    return ids;
}

QTreeWidgetItem* OnlySelectedRow(const QTreeWidget* tree) {
    const QList<QTreeWidgetItem*> rows = tree->selectedItems();
    return rows.size() == 1 ? rows.front() : nullptr;
}

QVariant BoldIf(bool bold) {
    QFont font;
    font.setBold(true);
    return bold ? font : QVariant();
}

void SetUpPanelTree(QTreeWidget* tree, const QStringList& headers) {
    tree->setProperty("panelTree", true);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setAlternatingRowColors(true);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setHeaderLabels(headers);
}

void ResetRows(QTreeWidget* list, int count) {
    // Clears the current row along with the selection, before rows are deleted.
    list->selectionModel()->clear();
    // Surplus rows go from the end: from 5 rows to 3, rows 4 and 3 are deleted and rows 0 to 2
    // stay, with their old contents until the caller overwrites them.
    while (list->topLevelItemCount() > count)
        delete list->topLevelItem(list->topLevelItemCount() - 1);
    while (list->topLevelItemCount() < count)
        new QTreeWidgetItem(list);
}

void SetCellEditHandler(QTreeWidget* tree, const CellEditHandler& onEdited) {
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setItemDelegate(new CellEditDelegate(tree, onEdited));
}

void EditCell(QTreeWidgetItem* row, int column) {
    if (!row)
        return;
    // editItem() refuses a cell without this flag. It may stay set, as SetCellEditHandler turns
    // off the triggers by which a user could open an editor directly.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->treeWidget()->editItem(row, column);
}

void SetContextMenu(QTreeWidget* tree, const std::function<void(QMenu&)>& fill) {
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree, fill](const QPoint& position) {
        QMenu menu;
        fill(menu);
        // A `fill` that adds nothing suppresses the menu.
        if (!menu.isEmpty())
            menu.exec(tree->viewport()->mapToGlobal(position));
    });
}

void SetDeleteKeyHandler(QTreeWidget* tree, const std::function<void()>& onDelete) {
    tree->installEventFilter(new DeleteKeyFilter(tree, onDelete));
}

} // namespace Velmo::Panels
