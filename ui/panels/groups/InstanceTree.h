#pragma once

#include "core/messages/MessageListener.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/ModelChangeData.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <map>

class InstanceRow;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QtGroupCategoryMenu;

/// The Groups Tree panel: every placement of every group, nested as in the model. It drops its rows while its dock is
/// out of view, and fills an empty tree when the user opens the root.
class InstanceTree : public QWidget, public Velmo::MessageListener {
public:
    explicit InstanceTree(QWidget* parent);
    ~InstanceTree() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void enterEvent(QEvent* event) override;

private:
    // InstanceTree.cpp: keeping the rows in step with the model
    void SetupToolbar();
    void SetupTree();
    bool IsPopulated() const;
    void OnModelChanged(const Gryph::ModelChangeData& change);
    void OnInContextEditing();
    void OnDockVisibilityChanged(bool isVisible);
    void OnItemExpansion(QTreeWidgetItem* row, bool expanded);
    void FullUpdate();
    void Rebuild();
    void ClearRows();
    void FillRoot();
    void AddChildInstances(InstanceRow* parent, Gryph::HistoryID history);
    InstanceRow* MakeInstanceRow(const Gryph::GroupInstancePath& path);
    InstanceRow* FindRow(const Gryph::GroupInstancePath& path) const;
    void RevealEditedGroup();
    void RefreshStatus();
    void SelectFromCore();

    // InstanceTreeCommands.cpp: what the user does
    /// Empty if the root is among the selected rows.
    Gryph::GroupInstancePaths SelectedInstances() const;
    void FillContextMenu(QMenu& menu);
    void OnItemSelectionChanged();
    void OnItemClicked();
    void OnItemDoubleClicked(QTreeWidgetItem* item, int column);
    void EditGroup();
    void DeleteInstances();
    void Ungroup(bool all);
    void ExpandAllRows();
    void CollapseAllRows();

    QAction* editAction = nullptr;
    QAction* deleteAction = nullptr;
    QtGroupCategoryMenu* categoryMenu = nullptr;
    QTreeWidget* tree = nullptr;
    InstanceRow* rootRow = nullptr;
    std::map<Gryph::GroupInstancePath, InstanceRow*> rowsByPath;
    /// Makes one refresh of a burst of selection changes.
    QTimer selectionTimer;
    QElapsedTimer sinceDoubleClick;
    /// The rows were dropped, and are due when the dock next comes into view.
    bool rebuildPending = true;
    bool visible = false;
    /// Raised while the panel itself changes rows or categories; messages and the tree's signals are then ignored.
    bool updating = false;
};
