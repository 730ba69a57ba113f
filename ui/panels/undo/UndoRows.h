#pragma once

#include "core/undo/UndoManagement.h"

#include <QTreeWidgetItem>

#include <optional>
#include <set>

// The rows of the undo history. They read their texts from the core as they are painted, so only the coming and going
// of states and histories needs tracking.

enum UndoColumn { kUndoNameColumn, kUndoTimeColumn, kUndoUserColumn, kUndoOthersColumn };

/// The time of day for a moment of today, else the date too; both in local time.
QString FormatStateTime(std::tm utc);

/// Names histories, marking those that are placed nowhere in the model.
class HistoryNames {
public:
    QString HistoryRowText(Velmo::UndoManagement::HistoryID history);
    /// Call when the model has changed.
    void Invalidate() { placed.reset(); }

private:
    std::optional<std::set<Velmo::UndoManagement::HistoryID>> placed;
};

/// A history; the one being edited has a mark.
class HistoryRow : public QTreeWidgetItem {
public:
    HistoryRow(Velmo::UndoManagement::HistoryID history, HistoryNames& names);

    /// Makes the children match the history's states.
    void SyncStates();
    QVariant data(int column, int role) const override;

private:
    Velmo::UndoManagement::HistoryID history;
    HistoryNames& names;
};

/// A state of one history; the current one is bold.
class StateRow : public QTreeWidgetItem {
public:
    StateRow(Velmo::UndoManagement::HistoryID history, Velmo::UndoManagement::StateID state, HistoryNames& names);

    QVariant data(int column, int role) const override;

private:
    QString Text(int column) const;
    QString OtherHistories() const;

    Velmo::UndoManagement::HistoryID history;
    Velmo::UndoManagement::StateID state;
    HistoryNames& names;
};
