#pragma once

#include "core/messages/MessageListener.h"
#include "gryph/ModelChangeData.h"

#include <QTimer>
#include <QWidget>

#include <map>
#include <vector>

class ModelTreeWidgetItem;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Gryph {
class History;
}

/// The Model Tree panel, a developer's view of the kernel's objects. A history's rows are built when it is opened, and
/// dropped when it changes; an object's rows of its parts and attributes are built when it is opened, or when a search
/// looks for an object among them, and each row is described when it is first shown. A large model thus lists its
/// elements without listing their millions of parts, and without describing more of them than are in sight.
class ModelTree : public QWidget, public Velmo::MessageListener {
public:
    explicit ModelTree(QWidget* parent);

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetupUi();
    void FillContextMenu(QMenu& menu);

    void OnModelChanged(const Gryph::ModelChangeData& change);
    void Rebuild();
    /// Gives the history a collapsed row without objects.
    void ResetHistoryRow(Gryph::HistoryID history);
    void RemoveHistoryRow(Gryph::HistoryID history);
    void ForgetObjectRows(Gryph::HistoryID history);
    /// False if the row is no history's, or has its objects already.
    bool BuildHistoryObjects(QTreeWidgetItem* row);
    void BuildAllHistories();
    /// The rows of the object's sub-objects and attributes, once. False if it has them already or has none.
    bool BuildObjectParts(QTreeWidgetItem* row);
    /// The rows of everything below the row, as deep as it goes.
    void BuildAllParts(QTreeWidgetItem* row);
    void OnItemExpanded(QTreeWidgetItem* row);
    /// Every row that an object is listed in, in every history, built if need be.
    QList<QTreeWidgetItem*> BuildRowsOf(Gryph::ObjectID object);
    /// The object's row, without rows below it until it is opened.
    QTreeWidgetItem* BuildObjectRow(const Gryph::History& history, Gryph::ObjectID object, int index);
    QList<QTreeWidgetItem*> ListChildren(const Gryph::History& history, const Gryph::ObjectIDs& objects);

    void OnItemClicked(QTreeWidgetItem* row);
    void OnFindTextChanged(const QString& text);
    /// Lists and opens the parts of every object, or on a large model those of the chosen rows as far as they fit.
    void ExpandAll();
    /// The rows below which Expand All lists every part, and how many rows that adds at most.
    struct PartsToList {
        std::vector<QTreeWidgetItem*> below;
        std::size_t rows = 0;
        /// Whether the rows chosen from were all taken.
        bool all = true;
    };
    PartsToList ChoosePartsToList() const;
    QTreeWidgetItem* FindObjectRow(const Gryph::ObjectHistoryID& object) const;
    /// Also clears the selection.
    void ClearHighlight();
    void SyncSelection();

    QTreeWidget* tree = nullptr;
    std::map<Gryph::HistoryID, ModelTreeWidgetItem*> historyRows;
    /// For an object with several owners, the row made last.
    std::map<Gryph::ObjectHistoryID, ModelTreeWidgetItem*> objectRows;
    QTimer selectionTimer;
    /// The object under the pointer when the selection changed, and the one whose row is painted for that now.
    Gryph::ObjectHistoryID highlightRequest;
    Gryph::ObjectHistoryID highlighted;
    /// Set while the panel itself changes the core's selection.
    bool selecting = false;
};
