#include "ui/common/ColumnWidths.h"

#include <QSettings>
#include <QTreeWidget>

namespace Velmo::Utils {
namespace {

QString ColumnKey(const std::string& prefix, int column) {
    return QString::fromStdString(prefix + "Column" + std::to_string(column));
}

} // namespace

void RestoreColumnWidths(QTreeWidget* tree, const std::string& prefix) {
    const QSettings settings;
    // A damaged width would collapse its column out of sight, so the column keeps the width it has.
    for (int column = 0; column < tree->columnCount(); ++column) {
        bool isNumber = false;
        const int width = settings.value(ColumnKey(prefix, column)).toInt(&isNumber);
        if (isNumber && width > 0)
            tree->setColumnWidth(column, width);
    }
}

void SaveColumnWidths(QTreeWidget* tree, const std::string& prefix) {
    QSettings settings;
    for (int column = 0; column < tree->columnCount(); ++column)
        settings.setValue(ColumnKey(prefix, column), tree->columnWidth(column));
}

} // namespace Velmo::Utils
