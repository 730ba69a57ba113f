#pragma once

#include "gryph/Ids.h"

#include <QTreeWidgetItem>

/// A row of the model tree: a kernel object or, without an object id, a history.
class ModelTreeWidgetItem : public QTreeWidgetItem {
public:
    enum Column { kDescription, kObjectID, kHistoryID, kIndex };

    ModelTreeWidgetItem(const Gryph::ObjectHistoryID& id, const QString& description);

    const Gryph::ObjectHistoryID& GetID() const { return id; }

    /// Every cell's tool tip is the whole description.
    QVariant data(int column, int role) const override;
    /// The columns of ids sort as numbers.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    /// The column's text read as a number, 0 for none.
    quint64 Number(int column) const;

    Gryph::ObjectHistoryID id;
};
