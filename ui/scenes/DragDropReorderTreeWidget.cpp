/*
 * Lets the user rearrange scenes and animations by mouse or keyboard. A row holds what the methods
 * need to know of it: its name is the text of column 0, and its kind is a flag under Qt::UserRole.
 * A drag passes from startDrag, which sets the rows that accept a drop, to dropEvent, which picks
 * the core call from the selection, the target and the drop indicator.
 */
#include "ui/scenes/DragDropReorderTreeWidget.h"

#include "core/scenes/Scenes.h"

#include <QDropEvent>

using namespace Velmo::Scenes;

DragDropReorderTreeWidget::DragDropReorderTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("ScenesTreeWidget");
    setSelectionMode(ExtendedSelection);
    setDragDropMode(InternalMove);
    setDropIndicatorShown(true);
    setFrameShape(NoFrame);
    setAlternatingRowColors(true);
    setHeaderHidden(true);
}

QTreeWidgetItem* DragDropReorderTreeWidget::AddRow(const std::string& name, bool isAnimation,
                                                   QTreeWidgetItem* animationRow) {
    auto* row = new QTreeWidgetItem(animationRow ? animationRow : invisibleRootItem(), {QString::fromStdString(name)});
    row->setData(0, Qt::UserRole, isAnimation);
    // Gray marks a scene that is in an animation but not included in it; animation rows and scenes
    // outside animations stay blue.
    row->setForeground(0, animationRow && !GetIncludeInAnimation(name) ? QColor(Qt::gray) : QColor("#4676a9"));
    if (isAnimation)
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

QTreeWidgetItem* DragDropReorderTreeWidget::FindItem(const std::string& name) const {
    return findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

void DragDropReorderTreeWidget::ExpandAnimationItem(const std::string& name) {
    if (QTreeWidgetItem* row = FindItem(name); IsAnimationItem(row))
        row->setExpanded(true);
}

std::vector<std::string> DragDropReorderTreeWidget::GetSelectedNames(bool animations) const {
    std::vector<std::string> names;
    for (const QTreeWidgetItem* row : selectedItems())
        if (IsAnimationItem(row) == animations)
            names.push_back(NameOf(row));
    return names;
}

bool DragDropReorderTreeWidget::IsAnimationItem(const QTreeWidgetItem* row) {
    return row && row->data(0, Qt::UserRole).toBool();
}

std::string DragDropReorderTreeWidget::NameOf(const QTreeWidgetItem* row) {
    return row ? row->text(0).toStdString() : std::string();
}

void DragDropReorderTreeWidget::startDrag(Qt::DropActions supportedActions) {
    const bool animations = !GetSelectedNames(true).empty();
    // A mixed selection starts no drag, since a drop handles one kind of row.
    if (animations && !GetSelectedNames(false).empty())
        return;
    // The flags are set anew for each drag: scenes may land on any row, animations not on a scene
    // row.
    for (QTreeWidgetItemIterator row(this); *row; ++row)
        (*row)->setFlags((*row)->flags().setFlag(Qt::ItemIsDropEnabled, !animations || IsAnimationItem(*row)));
    QTreeWidget::startDrag(supportedActions);
}

void DragDropReorderTreeWidget::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->pos());
    const std::vector<std::string> animations = GetSelectedNames(true);
    if (animations.empty())
        DropScenes(target);
    else if (!target || IsAnimationItem(target))
        RearrangeAnimations(animations, NameOf(target), dropIndicatorPosition() == BelowItem);
    // Qt would take the rows out after a move; they change when the core says so.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    // The base handler is not called, so the view's drag state has to be ended here.
    stopAutoScroll();
    setState(NoState);
}

void DragDropReorderTreeWidget::DropScenes(QTreeWidgetItem* target) {
    const std::vector<std::string> scenes = GetSelectedNames(false);
    const bool onAnimation = IsAnimationItem(target);
    // Empty space, or the edge of an animation row, puts the scenes outside any animation, which
    // the core knows by an empty name.
    if (!target || (onAnimation && dropIndicatorPosition() != OnItem)) {
        AddScenesToAnimation({}, scenes, {}, !target);
        return;
    }
    // A scene outside animations has no parent, so the name is empty again. Dropping "A" on the
    // lower edge of "B" in "X" ends as ("X", {"A"}, "B", true), and dropping it on "X" itself as
    // ("X", {"A"}, "", false).
    const std::string animation = NameOf(onAnimation ? target : target->parent());
    ExpandAnimationItem(animation);
    AddScenesToAnimation(animation, scenes, onAnimation ? "" : NameOf(target), dropIndicatorPosition() == BelowItem);
}

void DragDropReorderTreeWidget::keyPressEvent(QKeyEvent* event) {
    // A held key acts once, so one long press of Delete does not remove scene after scene.
    if (event->isAutoRepeat())
        return;
    const std::string first = NameOf(selectedItems().value(0));
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (event->key() == Qt::Key_Delete)
        RemoveScene(first);
    else if (control && event->key() == Qt::Key_Up)
        MoveSceneUp(first);
    else if (control && event->key() == Qt::Key_Down)
        MoveSceneDown(first);
    else
        QTreeWidget::keyPressEvent(event);
}
