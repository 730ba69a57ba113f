/*
 * Answers Qt's requests for a groups tree row straight from the model, using the row's instance
 * path as its only stored state. The view calls data() for text, font and colour, and
 * InstanceTreeStatus fetches the two icons through the same method under custom roles. Since
 * nothing is cached, a change of name or status needs a repaint and no update of the row.
 */
#include "ui/panels/groups/InstanceRow.h"

#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/properties/FamilyInformation.h"
#include "gryph/Groups.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/panels/common/TreeRows.h"

using namespace Velmo;

namespace {

constexpr QColor kHiddenTextColor(150, 150, 150);
constexpr int kIconInset = 3;

} // namespace

Gryph::HistoryID ReferencedHistory(const Gryph::GroupInstancePath& path) {
    // Stays INVALID_ID for the empty path, which is that of the main sketch.
    Gryph::HistoryID history = Gryph::INVALID_ID;
    if (path.IsValid())
        Gryph::ReadOrDefault(
            Gryph::APIGetGroupReferencedHistoryReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), history));
    return history;
}

InstanceRow::InstanceRow(Gryph::GroupInstancePath path) : QTreeWidgetItem(UserType), path(std::move(path)) {}

bool InstanceRow::IsHiddenInView() const {
    return path.IsValid() && Gryph::Utils::IsObjectHiddenByPath(path);
}

bool InstanceRow::IsBeingEdited() const {
    // The main sketch's row has the empty path, so it counts as edited when the editing path
    // equals that.
    return path == GroupEdit::GetInContextEditingPath();
}

QVariant InstanceRow::data(int column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    // The editor opens with the same text that the cell shows, which lets the edit delegate
    // recognise an unchanged name.
    case Qt::EditRole: return Text(column);
    case Qt::FontRole: return Panels::BoldIf(IsBeingEdited());
    case Qt::ForegroundRole: return column == kGroupColumn && IsHiddenInView() ? QBrush(kHiddenTextColor) : QVariant();
    case kStateIconRole: return StateIcon();
    case kKindIconRole: return KindIcon();
    default: return QTreeWidgetItem::data(column, role);
    }
}

QString InstanceRow::Text(int column) const {
    if (column == kGroupColumn)
        return path.IsValid() ? QString::fromStdString(Model::GetGroupHistoryName(ReferencedHistory(path)))
                              : QTr("Main Sketch");
    if (column == kInstanceColumn && path.IsValid())
        return QString::fromStdString(Model::GetObjectName(path.GetFinalHistoryID(), path.GetFinalObjectID()));
    return {};
}

QIcon InstanceRow::StateIcon() const {
    // Hidden takes precedence: a hidden group that is being edited shows this icon, though its
    // name is still bold.
    if (IsHiddenInView())
        return QIcon(":/Images/Groups/group_tree_hidden@2x.png");
    return IsBeingEdited() ? QIcon(Panels::kEditingIcon) : QIcon();
}

QIcon InstanceRow::KindIcon() const {
    const Gryph::HistoryID history = ReferencedHistory(path);
    if (Kinetra::IsKinetraHistory(history))
        return QIcon(":/Images/Customizers/default_customizer_thumbnail.png");
    if (GetArdelFamilyInformation(history).bIsGeneratedFromARF)
        return QIcon(":/Images/Groups/group_tree_ardel@2x.png");
    return {};
}

void InstanceTreeStatus::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // A square as high as the row. In a row 20 pixels high the icons are 14 pixels wide and their
    // cells start at 0 and 20.
    QRect cell(option.rect.topLeft(), QSize(option.rect.height(), option.rect.height()));
    for (const int role : {InstanceRow::kStateIconRole, InstanceRow::kKindIconRole}) {
        index.data(role).value<QIcon>().paint(painter, cell - QMargins(kIconInset, kIconInset, kIconInset, kIconInset));
        // Moves on even if the state icon was empty, so the kind icon keeps its place in every
        // row.
        cell.translate(cell.width(), 0);
    }
}
