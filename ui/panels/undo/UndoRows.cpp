/*
 * Supplies the rows of the undo tree and the texts they show. HistoryRow keeps its children in
 * step with the history's states through SyncStates, while data() in both row types asks the core
 * anew at each paint, so a changed name or current state needs only a repaint. All rows share one
 * HistoryNames, which must outlive them and caches the set of placed histories until it is
 * invalidated.
 */
#include "ui/panels/undo/UndoRows.h"

#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "gryph/model/Placements.h"
#include "lingvel/I18N.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/panels/common/TreeRows.h"

#include <QDateTime>

using namespace Velmo;
using namespace Velmo::Panels;
using namespace Velmo::UndoManagement;

namespace {

constexpr int kMaxNamedHistories = 5;

} // namespace

QString FormatStateTime(std::tm utc) {
    // timegm reads the fields as UTC, and QDateTime then converts the seconds to local time, so
    // "today" means the local day.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timegm(&utc));
    return local.date() == QDate::currentDate() ? local.toString("h:mm:ss AP") : local.toString(Qt::TextDate);
}

QString HistoryNames::HistoryRowText(HistoryID history) {
    // Walking the model for every painted name would be slow, so the set is built at the first
    // request after an Invalidate.
    if (!placed) {
        placed.emplace();
        for (const Gryph::History* each : Gryph::ReachableHistories(Gryph::CurrentModel().Root()))
            placed->insert(each->Id());
    }
    const QString name = QString::fromStdString(Model::GetGroupHistoryName(history));
    return placed->contains(history) ? name : name + QTr(" *Inactive*");
}

HistoryRow::HistoryRow(HistoryID history, HistoryNames& names) : history(history), names(names) {
    SetRowID(this, history);
}

void HistoryRow::SyncStates() {
    const std::vector<StateID> states = GetHistoryStates(history);
    // Keeps the longest common start. With children 1, 2, 3, 4 and states 1, 2, 5, two rows stay,
    // 4 and 3 are deleted and 5 is added. Rows that stay keep their selection.
    int kept = 0;
    while (kept < childCount() && kept < std::ssize(states) && RowID(child(kept)) == states[kept])
        ++kept;
    while (childCount() > kept)
        delete takeChild(childCount() - 1);
    QList<QTreeWidgetItem*> rows;
    for (auto state = states.begin() + kept; state != states.end(); ++state)
        rows << new StateRow(history, *state, names);
    addChildren(rows);
}

QVariant HistoryRow::data(int column, int role) const {
    if (role == Qt::DisplayRole && column == kUndoNameColumn)
        return names.HistoryRowText(history);
    if (role == Qt::DecorationRole && column == kUndoTimeColumn && history == GroupEdit::GetEditingHistoryID())
        return QIcon(kEditingIcon);
    return QTreeWidgetItem::data(column, role);
}

StateRow::StateRow(HistoryID history, StateID state, HistoryNames& names)
    : history(history), state(state), names(names) {
    SetRowID(this, state);
}

QVariant StateRow::data(int column, int role) const {
    if (role == Qt::DisplayRole)
        return Text(column);
    // Asked at each paint, so the bold font moves to another state without any row being touched.
    if (role == Qt::FontRole && column == kUndoNameColumn)
        return BoldIf(state == GetCurrentState(history));
    return QTreeWidgetItem::data(column, role);
}

QString StateRow::Text(int column) const {
    const StateData data = GetStateData(state);
    switch (column) {
    case kUndoNameColumn:
        return data.name.empty() ? QTr("State ") + QString::number(state) : QString::fromStdString(data.name);
    case kUndoTimeColumn: return FormatStateTime(data.time);
    case kUndoUserColumn: return QString::fromStdString(data.user);
    default: return OtherHistories();
    }
}

QString StateRow::OtherHistories() const {
    const std::vector<HistoryID> histories = GetStateHistories(state);
    QStringList entries;
    // The row's own history is left out, and at most five others are named.
    for (const HistoryID other : histories)
        if (other != history && entries.size() < kMaxNamedHistories)
            entries << names.HistoryRowText(other);
    if (histories.size() > kMaxNamedHistories + 1)
        entries << QString::number(histories.size() - kMaxNamedHistories) + QTr(" additional groups");
    return entries.join(", ");
}
