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
    // Every row of the tree is one of these, and the ids in its texts are those it carries.
    return Number(column) < static_cast<const ModelTreeWidgetItem&>(other).Number(column);
}

quint64 ModelTreeWidgetItem::Number(int column) const {
    switch (column) {
    case kObjectID: return id.object == Gryph::INVALID_ID ? 0 : id.object;
    case kHistoryID: return id.history;
    default: return text(column).toULongLong();
    }
}
