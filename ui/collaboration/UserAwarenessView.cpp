/*
 * Lists the users of a session in a tree and offers to follow another user's camera. Two core
 * messages drive it: a changed user list rebuilds the rows from Collaboration, and a changed
 * connection empties them. Each row made here carries its user's id under Qt::UserRole, and the
 * menu and the follow action work from that id, not from the name shown.
 */
#include "ui/collaboration/UserAwarenessView.h"

#include "core/collaboration/Collaboration.h"
#include "lingvel/I18N.h"

#include <QMenu>

#include <iostream>

using namespace Velmo;

UserAwarenessView::UserAwarenessView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderLabel(QTr("User"));
    MessageBroadcaster::SubscribeToMessage(this, kCollabConnectionChange);
    MessageBroadcaster::SubscribeToMessage(this, kCollaborationUserListUpdated);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &UserAwarenessView::ShowContextMenu);
}

UserAwarenessView::~UserAwarenessView() = default;

void UserAwarenessView::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct&) {
    // Tests the parent, not the view itself; a view without a parent handles its messages even
    // when hidden. A message dropped here is not made up for on showing, so the old rows stay
    // until the next one.
    if (parentWidget() && !parentWidget()->isVisible())
        return;
    // Messages are told apart by address, so a copy of a message object would match neither
    // branch.
    if (&message == &kCollaborationUserListUpdated) {
        std::cout << "UserAwarenessView: User List Updated" << std::endl;
        UpdateUserList();
    } else if (&message == &kCollabConnectionChange) {
        clear();
    }
}

void UserAwarenessView::UpdateUserList() {
    clear();
    const std::string self = Collaboration::GetSessionUserId();
    for (const Collaboration::UserInfo& user : Collaboration::GetUserList()) {
        const QString marker = user.userId == self ? "*" : "";
        auto* item = new QTreeWidgetItem(
            this, {marker + QString::fromStdString(user.firstName) + " " + QString::fromStdString(user.lastName)});
        item->setData(0, Qt::UserRole, QString::fromStdString(user.userId));
        QColor color;
        // setRgbF takes parts from 0 to 1, unlike the 0 to 255 of setRgb.
        color.setRgbF(user.color[0], user.color[1], user.color[2], 1.0);
        item->setBackground(0, QBrush(color));
    }
}

void UserAwarenessView::ShowContextMenu(const QPoint& position) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() != 1)
        return;
    if (selected.front()->data(0, Qt::UserRole).toString().toStdString() == Collaboration::GetSessionUserId())
        return;
    QMenu menu(this);
    // Goes by whether a camera is being followed at all, so the entry can be UnFollow while a
    // different user is selected.
    if (Collaboration::IsFollowingAnyCamera())
        menu.addAction(QTr("UnFollow Camera"), [] { Collaboration::UnFollowCamera(); });
    else
        menu.addAction(QTr("Follow Camera"), [this] { FollowCamera(); });
    // exec returns once the menu has closed, so the menu can live on the stack. The position is
    // relative to the viewport, not to the whole widget with its header.
    menu.exec(viewport()->mapToGlobal(position));
}

void UserAwarenessView::FollowCamera() {
    // Read anew, because a message handled while the menu was open may have rebuilt the tree and
    // dropped the selection.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() == 1)
        Collaboration::FollowCamera(selected.front()->data(0, Qt::UserRole).toString().toStdString());
}
