#include "ui/panels/modeltree/ModelTreeWidgetItem.h"

ModelTreeWidgetItem::ModelTreeWidgetItem(const Gryph::ObjectHistoryID& id, const QString& description)
    : QTreeWidgetItem(
          {description, id.IsValid() ? QString::number(id.object) : QString(), QString::number(id.history)}),
      id(id) {}

QVariant ModelTreeWidgetItem::data(int column, int role) const {
    return role == Qt::ToolTipRole ? text(kDescription) : QTreeWidgetItem::data(column, role);
}

bool ModelTreeWidgetItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : kDescription;
    if (column <= kDescription)
        return QTreeWidgetItem::operator<(other);
    return text(column).toULongLong() < other.text(column).toULongLong();
}
