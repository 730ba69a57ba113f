#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

/// Helpers for the lists and trees of panels, whose rows each stand for something in the model.
namespace Velmo::Panels {

/// The id of what a row stands for, kept in its first column.
std::uint64_t RowID(const QTreeWidgetItem* row);
void SetRowID(QTreeWidgetItem* row, std::uint64_t id);
/// In the order of selection.
std::vector<std::uint64_t> SelectedRowIDs(const QTreeWidget* tree);
/// Null unless exactly one row is selected.
QTreeWidgetItem* OnlySelectedRow(const QTreeWidget* tree);

/// The font role of a row that is either bold or plain.
QVariant BoldIf(bool bold);

/// No frame, striped rows of one height, and several of them selectable.
void SetUpPanelTree(QTreeWidget* tree, const QStringList& headers);

/// Readies a flat list for being filled again: it gets `count` rows, none selected. Rows are reused, so the list keeps
/// its scroll position.
void ResetRows(QTreeWidget* list, int count);

/// Editors then open only through EditCell(), and a changed text goes to `onEdited` instead of into the row, which
/// thus shows nothing but what the model has accepted. The handler may rebuild the tree.
using CellEditHandler = std::function<void(const QTreeWidgetItem* row, int column, const std::string& text)>;
void SetCellEditHandler(QTreeWidget* tree, const CellEditHandler& onEdited);
/// Does nothing without a row.
void EditCell(QTreeWidgetItem* row, int column);

/// Runs a context menu, which `fill` builds anew each time.
void SetContextMenu(QTreeWidget* tree, const std::function<void(QMenu&)>& fill);

/// The Delete key calls `onDelete` while rows are selected, rather than letting the window's shortcut act on the
/// model's selection.
void SetDeleteKeyHandler(QTreeWidget* tree, const std::function<void()>& onDelete);

} // namespace Velmo::Panels
