/*
 * Drives the widgets with Qt events and checks what a user would see. The pie menu tests share a
 * fixture of four sectors, of which the bottom one is empty and the left one disabled; the ring is
 * 200 across, so its centre is at 100, 100. The balloon tests wait for real timeouts, and hold a
 * balloon that may delete itself in a QPointer.
 */
#include "components/QtActionButton.h"
#include "components/QtBalloonTip.h"
#include "components/VelmoPieMenu.h"
#include "components/VelmoPopupToolbar.h"
#include "testing/TestApplication.h"

#include <QtWidgets>
#include <gtest/gtest.h>

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& position) {
    QMouseEvent event(type, position, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class PieMenu : public testing::Test {
protected:
    PieMenu() {
        left.setEnabled(false);
        for (QAction* action : {&top, &right, static_cast<QAction*>(nullptr), &left})
            menu->insertItem(action);
        for (QAction* action : {&top, &right})
            QObject::connect(action, &QAction::triggered, [this, action] { triggered << action->text(); });
        // Centred here the ring would begin at -100, -100, so it has to be pushed back onto the
        // screen.
        menu->popup({0, 0});
    }
    // The pointer is null if the menu has already deleted itself, and the delete then does
    // nothing.
    ~PieMenu() override { delete menu; }

    QAction top{"top"}, right{"right"}, left{"left"};
    QStringList triggered;
    QPointer<VelmoPieMenu> menu = new VelmoPieMenu(nullptr, 50, 100);
};

} // namespace

TEST_F(PieMenu, SectorsRunClockwiseFromTheTop) {
    EXPECT_EQ(menu->pos(), QPoint(0, 0)) << "kept on the screen";
    // These two points lie on either side of twelve o'clock, which is the middle of the first
    // sector and not its start.
    EXPECT_EQ(menu->actionAt({80, 20}), &top);
    EXPECT_EQ(menu->actionAt({120, 20}), &top);
    EXPECT_EQ(menu->actionAt({180, 120}), &right);
    // In turn the empty sector, the disabled one, the hub, and a corner beyond the rim.
    for (const QPoint& nothing : {QPoint(100, 180), QPoint(20, 100), QPoint(100, 90), QPoint(195, 5)})
        EXPECT_EQ(menu->actionAt(nothing), nullptr);
}

TEST_F(PieMenu, OnlyAWholeClickChoosesAndItClosesTheMenu) {
    // A release without a press, over the top sector: were it to count, "top" would be in the
    // list.
    SendMouse(menu, QEvent::MouseButtonRelease, {100, 20});
    SendMouse(menu, QEvent::MouseButtonPress, {180, 100});
    SendMouse(menu, QEvent::MouseButtonRelease, {180, 100});
    EXPECT_EQ(triggered, QStringList("right"));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(PieMenu, KeysSkipWhatIsNotOffered) {
    // With nothing highlighted, Left tries sector 3, which is disabled, then the empty 2, and
    // stops at 1, which Return triggers.
    for (const int key : {Qt::Key_Left, Qt::Key_Return}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(menu, &event);
    }
    EXPECT_EQ(triggered, QStringList("right"));
}

TEST(PopupToolbar, HidesWhenAnActionIsChosen) {
    QToolButton button;
    QAction action("Cube");
    VelmoPopupToolbar popup(nullptr, {}, std::vector{&action});
    popup.move(100, 100);
    popup.showFrom(&button);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.pos(), QPoint(100, 100));
    // The click goes through the toolbar's own button for the action, whose trigger hides the
    // popup.
    qobject_cast<QToolButton*>(popup.widgetForAction(&action))->click();
    EXPECT_FALSE(popup.isVisible());
}

TEST(Balloon, StacksBelowAnOlderOneAndReportsItsEndOnce) {
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    int closings = 0;
    auto* first = QtBalloonTip::create(&parent, QtBalloonTip::Kind::Error, "Error", "Stays", -1);
    first->move(100, 10);
    const QPointer second =
        QtBalloonTip::create(&parent, QtBalloonTip::Kind::Success, "Success", "Goes", 1, {}, [&] { ++closings; });
    // The same place as the first, so that moveEvent has to push it down.
    second->move(100, 10);
    EXPECT_GT(second->y(), first->geometry().bottom());
    ASSERT_TRUE(WaitFor([&] { return closings > 0; }));
    // Deletion may still be pending after the timeout; closing the balloon again must not report a
    // second end.
    if (second)
        second->close();
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(first->isVisible());
}

TEST(Balloon, ThoseBelowOneThatClosesMoveUpIntoItsPlace) {
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    std::vector<QPointer<QtBalloonTip>> balloons;
    for (const char* text : {"First", "Second, which says<br>more on two lines", "Third"}) {
        balloons.emplace_back(QtBalloonTip::create(&parent, QtBalloonTip::Kind::Error, "Error", text, -1));
        // Each is dropped on the same spot. The third meets the first, then the second, and comes
        // to rest below both.
        balloons.back()->move(100, 10);
    }
    const int top = balloons[0]->y(), third = balloons[2]->y();
    const int gap = balloons[1]->y() - balloons[0]->geometry().bottom();
    ASSERT_GT(gap, 0);
    ASSERT_EQ(balloons[2]->y() - balloons[1]->geometry().bottom(), gap);
    // One that never showed held no place.
    QtBalloonTip* hidden = QtBalloonTip::create(&parent, QtBalloonTip::Kind::Information, "Information", "Hidden", -1);
    hidden->hide();
    // As it is already hidden, closeEvent leaves out closeRanks.
    hidden->close();
    EXPECT_EQ(balloons[2]->y(), third);

    balloons[0]->close();
    EXPECT_EQ(balloons[1]->y(), top);
    // The balloons differ in height, so the gap survives only if both rise by the same distance.
    EXPECT_EQ(balloons[2]->y() - balloons[1]->geometry().bottom(), gap);
}

TEST(Balloon, WithALinkStaysUntilClosed) {
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    // The capitals check that a link is recognised in either case.
    const QPointer linked = QtBalloonTip::create(&parent, QtBalloonTip::Kind::Warning, "Warning",
                                                 "See <A HREF='https://example.com/help'>help</A>.", 1);
    bool plainClosed = false;
    // Serves as the clock: it starts later with the same timeout, so once it has closed, the
    // linked one would have had its turn too.
    QtBalloonTip::create(&parent, QtBalloonTip::Kind::Warning, "Warning", "No <b>link</b> here", 1, {},
                         [&] { plainClosed = true; });
    ASSERT_TRUE(WaitFor([&] { return plainClosed; }));
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->isVisible());
    // The balloon's timer is its child and must not have been started.
    for (const QTimer* timer : linked->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive());
    linked->close();
}

TEST(ActionButton, FollowsItsAction) {
    QAction action("Analyze");
    action.setCheckable(true);
    QtActionButton button(&action, true);
    // The click toggles the button and triggers the action, which toggles as well; both have to
    // end up checked, neither undoing the other.
    button.click();
    EXPECT_TRUE(action.isChecked() && button.isChecked());
    action.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}
