#pragma once

#include "core/messages/MessageListener.h"
#include "gryph/ModelChangeData.h"
#include "ui/panels/undo/UndoRows.h"

#include <QTreeWidget>

#include <map>

/// The Undo Manager panel: every history with its undo states, which can be renamed, merged and rolled to.
class UndoRedoWidget : public QTreeWidget, public Velmo::MessageListener {
public:
    explicit UndoRedoWidget(QWidget* parent);
    ~UndoRedoWidget() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void enterEvent(QEvent* event) override;

private:
    void Subscribe();
    void OnModelChanged(const Gryph::ModelChangeData& change);
    void OnVisibilityChanged(bool isVisible);
    void ClearRows();
    /// These two wait until the dock is in view.
    void Rebuild();
    void UpdateEditingMarks();
    /// Adds the history's row if it has none.
    void RefreshHistory(Velmo::UndoManagement::HistoryID history);

    void FillContextMenu(QMenu& menu);
    /// Null unless the selection is one state row.
    QTreeWidgetItem* SelectedState() const;
    void RenameState();
    void MergeStates();
    void MergeCurrentStates();
    void RollTo();

    HistoryNames names;
    std::map<Velmo::UndoManagement::HistoryID, HistoryRow*> historyRows;
    bool visible = false;
    bool rebuildPending = true;
    bool editingMarksPending = false;
};
