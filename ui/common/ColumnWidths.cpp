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
    for (int column = 0; column < tree->columnCount(); ++column)
        if (const QVariant width = settings.value(ColumnKey(prefix, column)); width.isValid())
            tree->setColumnWidth(column, width.toInt());
}

void SaveColumnWidths(QTreeWidget* tree, const std::string& prefix) {
    QSettings settings;
    for (int column = 0; column < tree->columnCount(); ++column)
        settings.setValue(ColumnKey(prefix, column), tree->columnWidth(column));
}

} // namespace Velmo::Utils
