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
    Gryph::ObjectHistoryID id;
};
