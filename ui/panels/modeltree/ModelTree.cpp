#include "ui/panels/modeltree/ModelTree.h"

#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/scripting/ConsoleLog.h"
#include "core/selection/Selection.h"
#include "gryph/Attributes.h"
#include "gryph/Histories.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/panels/common/TreeRows.h"
#include "ui/panels/modeltree/ModelTreeWidgetItem.h"
#include "ui/view/ViewCursors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>

#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

using namespace Velmo;
using namespace Velmo::Panels;
using Gryph::ChangeKind;
using Gryph::HistoryID;
using Gryph::ObjectHistoryID;
using Row = ModelTreeWidgetItem;

namespace {

constexpr int kColumnWidths[] = {250, 50, 60, 50};
constexpr int kFindBarMargin = 6;
constexpr QColor kHighlightColor(0, 255, 0);
/// Expand All lists the parts of every object while that adds at most this many rows; on a larger model it lists
/// only those below the chosen rows, and of those no more than this many, since a box alone has some hundred parts
/// and a hundred thousand boxes would take minutes and gigabytes.
constexpr std::size_t kRowsToExpandEverything = 100'000;

ObjectHistoryID IdOf(const QTreeWidgetItem* row) {
    return static_cast<const Row*>(row)->GetID();
}

/// Adds to `count` the rows of the record's parts and theirs, as deep as they go, and stops once it passes `limit`.
void CountPartRows(const Gryph::History& history, const Gryph::Record& record, std::size_t limit, std::size_t& count) {
    for (const Gryph::ObjectID part : record.Owned()) {
        if (++count > limit)
            return;
        if (const Gryph::Record* found = history.Find(part))
            CountPartRows(history, *found, limit, count);
    }
}

/// The tree sorts once when its scope ends, rather than all its rows again after each row that is added: a history
/// may list a hundred thousand objects. A scope within another does nothing, since switching sorting off costs some
/// microseconds each time, which Expand All would pay for each of its rows.
class SortAtEnd {
public:
    explicit SortAtEnd(QTreeWidget& tree) : tree(tree), sorting(tree.isSortingEnabled()) {
        if (sorting)
            tree.setSortingEnabled(false);
    }
    SortAtEnd(const SortAtEnd&) = delete;
    ~SortAtEnd() {
        if (sorting)
            tree.setSortingEnabled(true);
    }

private:
    QTreeWidget& tree;
    const bool sorting;
};

QModelIndex IndexOf(const QTreeWidget& tree, QTreeWidgetItem* row) {
    QTreeWidgetItem* parent = row->parent() ? row->parent() : tree.invisibleRootItem();
    return row == tree.invisibleRootItem() ? QModelIndex()
                                           : tree.model()->index(parent->indexOfChild(row), 0, IndexOf(tree, parent));
}

/// Selects the rows at once, as runs of neighbours. Selected one at a time, each row would be merged with all that
/// were selected before it, which for the rows of all of 100,000 boxes holds the window for minutes.
void SelectRows(QTreeWidget& tree, const std::vector<QTreeWidgetItem*>& rows) {
    std::map<QTreeWidgetItem*, std::unordered_set<const QTreeWidgetItem*>> byParent;
    for (QTreeWidgetItem* row : rows)
        byParent[row->parent() ? row->parent() : tree.invisibleRootItem()].insert(row);
    QItemSelection selection;
    const QAbstractItemModel& model = *tree.model();
    for (const auto& [parent, chosen] : byParent) {
        const QModelIndex under = IndexOf(tree, parent);
        const int count = parent->childCount();
        for (int first = 0; first < count; ++first) {
            if (!chosen.contains(parent->child(first)))
                continue;
            int last = first;
            while (last + 1 < count && chosen.contains(parent->child(last + 1)))
                ++last;
            selection.select(model.index(first, 0, under), model.index(last, model.columnCount(under) - 1, under));
            first = last;
        }
    }
    tree.selectionModel()->select(selection, QItemSelectionModel::Select);
}

bool IsBelow(const QTreeWidgetItem* row, const QTreeWidgetItem* top) {
    while ((row = row->parent()))
        if (row == top)
            return true;
    return false;
}

void DebugObject(const ObjectHistoryID& id) {
    std::string text;
    const Gryph::Result result = Gryph::APIDebugObjectReadOnly(id.history, id.object, text);
    ClearConsoleLogs();
    LogToConsoles(result ? text : result.GetErrorString());
}

void CopyValueToClipboard(const ObjectHistoryID& id) {
    DebugObject(id);
    std::string key, value;
    if (Gryph::APIGetStringAttributeKeyValueReadOnly(id.history, id.object, key, value))
        QGuiApplication::clipboard()->setText(QString::fromStdString(value));
}

} // namespace

ModelTree::ModelTree(QWidget* parent) : QWidget(parent) {
    SetupUi();
    selectionTimer.setSingleShot(true);
    selectionTimer.setInterval(kSelectionDelay);
    connect(&selectionTimer, &QTimer::timeout, this, &ModelTree::SyncSelection);

    On(kModelChanged, [this](const Gryph::ModelChangeData& change) { OnModelChanged(change); });
    OnAny({&kLoadComplete, &kTestRunning}, [this] { Rebuild(); });
    On(kHistoryDeletedForModelTreeOnly, [this](HistoryID history) { RemoveHistoryRow(history); });
    On(kSelectionsChanged, [this] {
        if (selecting)
            return;
        highlightRequest = Selection::GetFirstPreSelectedObject().GetFinalObjectHistoryID();
        selectionTimer.start();
    });
}

void ModelTree::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (isVisible() && !AreUpdatesSuspended())
        MessageListener::ReceiveMessage(message, payload);
}

void ModelTree::showEvent(QShowEvent*) {
    Rebuild();
}

void ModelTree::SetupUi() {
    setObjectName("ModelTree");
    QVBoxLayout* layout = MakePanelLayout(this);

    auto* findBox = new QLineEditEx(this);
    findBox->setObjectName("lineEdit");
    auto* findBar = new QHBoxLayout;
    findBar->setMargin(kFindBarMargin);
    findBar->setSpacing(kFindBarMargin);
    findBar->addWidget(new QLabel(Tr("Find:"), this));
    findBar->addWidget(findBox);
    layout->addLayout(findBar);

    tree = new QTreeWidget(this);
    layout->addWidget(tree);
    SetUpPanelTree(tree, {Tr("Objects"), Tr("ID"), Tr("History"), Tr("Index")});
    tree->setSelectionMode(QAbstractItemView::MultiSelection);
    tree->setSortingEnabled(true);
    tree->sortByColumn(Row::kObjectID, Qt::AscendingOrder);
    for (int column = 0; column < tree->columnCount(); ++column)
        tree->setColumnWidth(column, kColumnWidths[column]);

    SetContextMenu(tree, [this](QMenu& menu) { FillContextMenu(menu); });
    connect(tree, &QTreeWidget::itemClicked, this, &ModelTree::OnItemClicked);
    connect(tree, &QTreeWidget::itemExpanded, this, &ModelTree::OnItemExpanded);
    connect(findBox, &QLineEdit::textChanged, this, &ModelTree::OnFindTextChanged);
}

void ModelTree::FillContextMenu(QMenu& menu) {
    const QList<QTreeWidgetItem*> rows = tree->selectedItems();
    if (rows.isEmpty())
        return;
    const ObjectHistoryID id = IdOf(rows.front());
    menu.addAction(Tr("Expand All"), this, &ModelTree::ExpandAll);
    menu.addAction(Tr("Debug Object"), [id] { DebugObject(id); });
    if (Gryph::Utils::IsObjectType(id.history, id.object, Gryph::nObjectType::StringAttribute))
        menu.addAction(Tr("Copy Value to Clipboard"), [id] { CopyValueToClipboard(id); });
}

void ModelTree::OnModelChanged(const Gryph::ModelChangeData& change) {
    const Gryph::History* history = Gryph::CurrentModel().Find(change.history);
    const bool listed = history && (history->IsGroupDefinition() || change.history == Model::GetHistoryID());
    if (change.kind == ChangeKind::ModelReplaced)
        Rebuild();
    else if (listed && (change.HasDeltas() || change.kind == ChangeKind::HistoryCreated))
        ResetHistoryRow(change.history);
}

void ModelTree::Rebuild() {
    historyRows.clear();
    objectRows.clear();
    tree->clear();
    std::vector<HistoryID> histories;
    Gryph::ReadOrDefault(Gryph::APIGetAllHistoriesReadOnly(histories));
    for (const HistoryID history : histories)
        ResetHistoryRow(history);
}

void ModelTree::ResetHistoryRow(HistoryID history) {
    Row*& row = historyRows[history];
    if (!row) {
        row = new Row(history, {});
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        tree->addTopLevelItem(row);
    }
    const std::string name = Model::GetGroupHistoryName(history);
    row->setText(Row::kDescription, name.empty() ? QTr("History") : QString::fromStdString(name));
    row->setExpanded(false);
    ForgetObjectRows(history);
    qDeleteAll(row->takeChildren());
}

void ModelTree::RemoveHistoryRow(HistoryID history) {
    ForgetObjectRows(history);
    if (const auto entry = historyRows.extract(history))
        delete entry.mapped();
}

void ModelTree::ForgetObjectRows(HistoryID history) {
    objectRows.erase(objectRows.lower_bound({history, 0}), objectRows.upper_bound({history, Gryph::INVALID_ID}));
}

bool ModelTree::BuildHistoryObjects(QTreeWidgetItem* row) {
    const Gryph::History* history = Gryph::CurrentModel().Find(IdOf(row).history);
    if (row->parent() || row->childCount() > 0 || !history)
        return false;
    const SortAtEnd sort(*tree);
    row->addChildren(ListChildren(*history, history->NonOwned()));
    return true;
}

void ModelTree::BuildAllHistories() {
    for (const auto& [history, row] : historyRows)
        BuildHistoryObjects(row);
}

bool ModelTree::BuildObjectParts(QTreeWidgetItem* row) {
    const ObjectHistoryID id = IdOf(row);
    const Gryph::History* history = Gryph::CurrentModel().Find(id.history);
    const Gryph::Record* record = history && id.IsValid() ? history->Find(id.object) : nullptr;
    if (!record || row->childCount() > 0 || row->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return false;
    const SortAtEnd sort(*tree);
    row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    row->addChildren(ListChildren(*history, record->Children().toVector()));
    row->addChildren(ListChildren(*history, record->Attributes().toVector()));
    return true;
}

void ModelTree::BuildAllParts(QTreeWidgetItem* row) {
    BuildObjectParts(row);
    for (int child = 0; child < row->childCount(); ++child)
        BuildAllParts(row->child(child));
}

void ModelTree::OnItemExpanded(QTreeWidgetItem* row) {
    if (!BuildHistoryObjects(row))
        BuildObjectParts(row);
}

QList<QTreeWidgetItem*> ModelTree::BuildRowsOf(Gryph::ObjectID object) {
    const SortAtEnd sort(*tree);
    BuildAllHistories();
    QList<QTreeWidgetItem*> rows;
    const auto collect = [&](QTreeWidgetItem* top) {
        for (QTreeWidgetItemIterator row(top); *row && (*row == top || IsBelow(*row, top)); ++row)
            if (IdOf(*row).object == object)
                rows << *row;
    };
    for (const auto& [id, row] : historyRows) {
        const Gryph::History* history = Gryph::CurrentModel().Find(id);
        Gryph::ObjectIDs owners;
        if (!history || !history->Find(object) || !Gryph::APIGetTopLevelOwnersReadOnly(id, object, owners))
            continue;
        // Only the rows below the object's top-level owner can show it.
        for (const Gryph::ObjectID owner : owners.empty() ? Gryph::ObjectIDs{object} : owners)
            if (QTreeWidgetItem* top = FindObjectRow({id, owner})) {
                BuildAllParts(top);
                collect(top);
            }
    }
    return rows;
}

QTreeWidgetItem* ModelTree::BuildObjectRow(const Gryph::History& history, Gryph::ObjectID object, int index) {
    const Gryph::Record& record = history.Get(object);
    auto* row = new Row({history.Id(), object}, index);
    objectRows[row->GetID()] = row;
    if (!record.Children().empty() || !record.Attributes().empty())
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

QList<QTreeWidgetItem*> ModelTree::ListChildren(const Gryph::History& history, const Gryph::ObjectIDs& objects) {
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(objects.size()));
    for (const Gryph::ObjectID object : objects)
        rows << BuildObjectRow(history, object, rows.size());
    return rows;
}

void ModelTree::OnItemClicked(QTreeWidgetItem* row) {
    const ObjectHistoryID id = IdOf(row);
    if (!id.IsValid()) {
        if (BuildHistoryObjects(row))
            row->setExpanded(true);
        return;
    }
    const Gryph::GroupInstancePaths paths = Gryph::Utils::HistoryObjects(id.history, {id.object}).GetPaths();
    if (paths.empty())
        return;
    const QScopedValueRollback guard(selecting, true);
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        Selection::ToggleObjects(paths);
    } else {
        ClearHighlight();
        row->setSelected(true);
        Selection::SetSelections(paths);
    }
}

void ModelTree::OnFindTextChanged(const QString& text) {
    BuildAllHistories();
    ClearHighlight();
    // Ids match whole and exactly, as they are written in their column.
    bool isNumber = false;
    const Gryph::ObjectID object = text.toULongLong(&isNumber);
    if (!isNumber || QString::number(object) != text)
        return;
    for (QTreeWidgetItem* row : BuildRowsOf(object)) {
        row->setSelected(true);
        tree->scrollToItem(row);
    }
}

void ModelTree::ExpandAll() {
    std::optional<BusyScope> busy;
    {
        const SortAtEnd sort(*tree);
        BuildAllHistories();
        const PartsToList parts = ChoosePartsToList();
        busy.emplace(parts.rows);
        for (QTreeWidgetItem* row : parts.below)
            BuildAllParts(row);
    }
    // A row whose parts are not listed stays closed, to be built when it is opened.
    for (QTreeWidgetItemIterator row(tree); *row; ++row)
        if ((*row)->childCount() > 0)
            (*row)->setExpanded(true);
    for (int column = tree->columnCount() - 1; column >= 0; --column)
        tree->resizeColumnToContents(column);
}

ModelTree::PartsToList ModelTree::ChoosePartsToList() const {
    // A history's row stands for the rows of its objects.
    const auto objectsOf = [](const auto& rows) {
        std::vector<QTreeWidgetItem*> objects;
        for (QTreeWidgetItem* row : rows)
            if (IdOf(row).IsValid())
                objects.push_back(row);
            else
                for (int child = 0; child < row->childCount(); ++child)
                    objects.push_back(row->child(child));
        return objects;
    };
    // The rows in turn, as long as their parts fit.
    const auto choose = [](const std::vector<QTreeWidgetItem*>& rows) {
        PartsToList parts;
        for (QTreeWidgetItem* row : rows) {
            const ObjectHistoryID id = IdOf(row);
            const Gryph::History* history = Gryph::CurrentModel().Find(id.history);
            const Gryph::Record* record = history ? history->Find(id.object) : nullptr;
            std::size_t count = parts.rows;
            if (record)
                CountPartRows(*history, *record, kRowsToExpandEverything, count);
            if (count > kRowsToExpandEverything) {
                parts.all = false;
                break;
            }
            parts.rows = count;
            parts.below.push_back(row);
        }
        return parts;
    };
    std::vector<QTreeWidgetItem*> histories;
    for (const auto& [id, row] : historyRows)
        histories.push_back(row);
    if (PartsToList everything = choose(objectsOf(histories)); everything.all)
        return everything;
    return choose(objectsOf(tree->selectedItems()));
}

QTreeWidgetItem* ModelTree::FindObjectRow(const ObjectHistoryID& object) const {
    const auto found = objectRows.find(object);
    return found == objectRows.end() ? nullptr : found->second;
}

void ModelTree::ClearHighlight() {
    tree->clearSelection();
    if (QTreeWidgetItem* row = FindObjectRow(std::exchange(highlighted, {}))) {
        row->setData(Row::kDescription, Qt::BackgroundRole, {});
        row->setData(Row::kDescription, Qt::ForegroundRole, {});
    }
}

void ModelTree::SyncSelection() {
    if (!isVisible())
        return;
    ClearHighlight();
    std::vector<QTreeWidgetItem*> rows;
    for (const Gryph::GroupInstancePath& path : Selection::Selected())
        if (QTreeWidgetItem* row = FindObjectRow(path.GetFinalObjectHistoryID()))
            rows.push_back(row);
    SelectRows(*tree, rows);
    if (QTreeWidgetItem* row = FindObjectRow(highlightRequest)) {
        highlighted = highlightRequest;
        tree->scrollToItem(row);
        row->setBackground(Row::kDescription, kHighlightColor);
        row->setForeground(Row::kDescription, Qt::black);
    }
}
