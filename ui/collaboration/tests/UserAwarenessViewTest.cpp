/*
 * Checks when the user list heeds the core's messages and when it offers its context menu. No
 * session is needed: rows are added by hand, with the id under Qt::UserRole as the view itself
 * stores it.
 */
#include "ui/collaboration/UserAwarenessView.h"
#include "core/collaboration/Collaboration.h"
#include "testing/CoreFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

using namespace Velmo;

using UserAwarenessViewTest = CoreFixture;

namespace {

/// The rows that a user list left behind; messages that are heeded rebuild or empty the tree.
void AddStaleRow(UserAwarenessView& view) {
    auto* item = new QTreeWidgetItem(&view, {"*Ann Lee"});
    item->setData(0, Qt::UserRole, QString("ann"));
}

} // namespace

TEST_F(UserAwarenessViewTest, MessagesAreMissedWhileTheDockIsHidden) {
    QWidget dock;
    // The dock is the view's parent, and its visibility decides whether messages are handled. It
    // has not been shown yet, so both broadcasts below must leave the row alone.
    auto* view = new UserAwarenessView(&dock);
    (new QVBoxLayout(&dock))->addWidget(view);
    EXPECT_EQ(view->headerItem()->text(0), "User");

    AddStaleRow(*view);
    kCollaborationUserListUpdated.Broadcast();
    kCollabConnectionChange.Broadcast(std::size_t(0));
    EXPECT_EQ(view->topLevelItemCount(), 1) << "the hidden dock's list changed";

    dock.show();
    // Without a session the core lists nobody.
    kCollaborationUserListUpdated.Broadcast();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    // The list message has just emptied the tree, so the connection message needs a new row to
    // remove.
    AddStaleRow(*view);
    kCollabConnectionChange.Broadcast(std::size_t(0));
    EXPECT_EQ(view->topLevelItemCount(), 0);
}

TEST_F(UserAwarenessViewTest, OffersNoMenuUnlessOneOtherUserIsSelected) {
    UserAwarenessView view(nullptr);
    // Lets two rows be selected at once, which the first request needs.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.show();
    for (const char* id : {"bob", "cy"}) {
        auto* item = new QTreeWidgetItem(&view, {id});
        item->setData(0, Qt::UserRole, QString(id));
    }
    // A menu that opens is closed again at once, and counted.
    int menus = 0;
    QStringList entries;
    QTimer closer;
    // Runs inside the menu's own event loop. If nothing closed the popup, exec() would not return
    // and the test would hang.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++menus;
            for (const QAction* action : popup->actions())
                entries << action->text();
            popup->close();
        }
    });
    closer.start(10);
    const auto requestMenu = [&] {
        // The signal is emitted directly, with a point in viewport coordinates. The row under that
        // point does not matter, because the handler goes by the selection.
        emit view.customContextMenuRequested(view.visualItemRect(view.topLevelItem(0)).center());
    };

    view.topLevelItem(0)->setSelected(true);
    view.topLevelItem(1)->setSelected(true);
    requestMenu();
    EXPECT_EQ(menus, 0) << "two selected users got a menu";

    view.topLevelItem(1)->setSelected(false);
    requestMenu();
    EXPECT_EQ(menus, 1);
    // Following nobody, the one entry follows.
    EXPECT_EQ(entries, QStringList{"Follow Camera"});
}
