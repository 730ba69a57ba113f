#pragma once

#include <string>

class QTreeWidget;

/// A tree's column widths in the settings, under `prefix` + "Column" + the column's index.
namespace Velmo::Utils {

/// Columns without a stored width keep theirs.
void RestoreColumnWidths(QTreeWidget* tree, const std::string& prefix);
void SaveColumnWidths(QTreeWidget* tree, const std::string& prefix);

} // namespace Velmo::Utils
