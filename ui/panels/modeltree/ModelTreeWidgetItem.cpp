/*
 * Computes a row's cell texts when they are read instead of storing them. The view calls data(),
 * which takes the first column from Description() and the id columns from the stored ids.
 * Description() finds the object in the current model and caches the line that DescribeObject
 * makes of it. Sorting by an id column compares Number() and so makes no descriptions.
 */
#include "ui/panels/modeltree/ModelTreeWidgetItem.h"

#include "gryph/model/Model.h"
#include "ui/panels/modeltree/ObjectDescription.h"

#include <QFontMetrics>

ModelTreeWidgetItem::ModelTreeWidgetItem(Gryph::HistoryID history, const QString& name)
    : QTreeWidgetItem({name}), id{history, Gryph::INVALID_ID} {}

ModelTreeWidgetItem::ModelTreeWidgetItem(const Gryph::ObjectHistoryID& id, int index) : id(id), index(index) {}

QVariant ModelTreeWidgetItem::data(int column, int role) const {
    // text() comes back to data() with the display role, so a tool tip too can be what first makes
    // the description.
    if (role == Qt::ToolTipRole)
        return text(kDescription);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QTreeWidgetItem::data(column, role);
    switch (column) {
    case kDescription: return index ? Description() : QTreeWidgetItem::data(column, role);
    case kObjectID: return index ? QString::number(id.object) : QString();
    case kHistoryID: return QString::number(id.history);
    case kIndex: return index ? QString::number(*index) : QString();
    default: return {};
    }
}

bool ModelTreeWidgetItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : kDescription;
    // Also catches -1, Qt's value for no sort column. Qt compares display texts here, so sorting
    // by description describes the rows it compares.
    if (column <= kDescription)
        return QTreeWidgetItem::operator<(other);
    // Every row of the tree is one of these.
    return Number(column) < static_cast<const ModelTreeWidgetItem&>(other).Number(column);
}

const QString& ModelTreeWidgetItem::Description() const {
    if (description)
        return *description;
    const auto shorten = [this](const QString& value) {
        // The text is cut to the tree's width at this moment and cached that way; a row outside a
        // tree keeps the full value.
        const QTreeWidget* tree = treeWidget();
        return tree ? tree->fontMetrics().elidedText(value, Qt::ElideRight, tree->width()) : value;
    };
    const Gryph::History* history = Gryph::CurrentModel().Find(id.history);
    const Gryph::Record* record = history ? history->Find(id.object) : nullptr;
    if (!record) {
        // Gone before its history's change reached the panel, which then drops the row.
        static const QString none;
        // Returned without being cached, so the next read looks for the object again.
        return none;
    }
    return description.emplace(DescribeObject(*history, *record, shorten));
}

quint64 ModelTreeWidgetItem::Number(int column) const {
    switch (column) {
    case kObjectID: return index ? id.object : 0;
    case kHistoryID: return id.history;
    case kIndex: return index.value_or(0);
    default: return 0;
    }
}
