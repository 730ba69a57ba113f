#pragma once

#include "gryph/Ids.h"

#include <QTreeWidgetItem>

#include <optional>

/// A row of the model tree: a kernel object or, without an object id, a history. An object's row makes its texts when
/// they are first read, which for most rows is when they come into sight: a history of a hundred thousand objects then
/// lists them all while describing only the few on screen.
class ModelTreeWidgetItem : public QTreeWidgetItem {
public:
    enum Column { kDescription, kObjectID, kHistoryID, kIndex };

    /// A history's row, under the history's name.
    ModelTreeWidgetItem(Gryph::HistoryID history, const QString& name);
    /// An object's row, the object being at `index` in the list it was read from.
    ModelTreeWidgetItem(const Gryph::ObjectHistoryID& id, int index);

    const Gryph::ObjectHistoryID& GetID() const { return id; }

    /// The texts of the columns; every cell's tool tip is the whole description.
    QVariant data(int column, int role) const override;
    /// The columns of ids sort as numbers.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    /// What the kernel says of the object, as it is when this is first asked. A row is dropped when its history
    /// changes, so the text made once stays true.
    const QString& Description() const;
    /// The column's number, 0 for none.
    quint64 Number(int column) const;

    Gryph::ObjectHistoryID id;
    /// None for a history's row.
    std::optional<int> index;
    mutable std::optional<QString> description;
};
