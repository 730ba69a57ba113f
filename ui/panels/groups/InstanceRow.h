#pragma once

#include "gryph/GroupInstancePath.h"

#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

/// The history that the path's final instance places; INVALID_ID if there is none.
Gryph::HistoryID ReferencedHistory(const Gryph::GroupInstancePath& path);

/// A row of the groups tree: one placement of a group or, with the empty path, the main sketch. It reads its names and
/// status from the model as it is painted, so they are never stale and cost nothing for rows out of view.
class InstanceRow : public QTreeWidgetItem {
public:
    enum Column { kGroupColumn, kInstanceColumn, kStatusColumn };
    /// The two icons of the status column: hidden or being edited, and what makes the group (a Kinetra graph, or the
    /// building-design product as a family).
    enum Role { kStateIconRole = Qt::UserRole + 1, kKindIconRole };

    explicit InstanceRow(Gryph::GroupInstancePath path);

    const Gryph::GroupInstancePath& GetPath() const { return path; }
    bool IsHiddenInView() const;
    bool IsBeingEdited() const;

    QVariant data(int column, int role) const override;

private:
    QString Text(int column) const;
    QIcon StateIcon() const;
    QIcon KindIcon() const;

    Gryph::GroupInstancePath path;
};

/// Paints the status column's icons side by side.
class InstanceTreeStatus : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
