/*
 * Drives a live 3D view with synthetic wheel, mouse and touch events and with core messages, then
 * reads the result back from the core's camera, the view's cursor, the tooltip and the "Status"
 * overlay. Positions are view pixels on the way in and fractions of the 400 by 300 view on the way
 * out, so pixel (100, 225) is (0.25, 0.75). The camera tests pick a world point first, act, and
 * then ask where that point is drawn. The last tests follow the application's override cursor
 * through BusyScope, with and without a view.
 */
#include "core/cameras/Cameras.h"
#include "core/cameras/View.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/Overlay.h"
#include "core/tools/ToolMessages.h"
#include "gryph/Gryph.h"
#include "ui/view/ViewCursors.h"
#include "ui/view/tests/ViewFixture.h"

#include <QToolTip>
#include <QtWidgets>
#include <gmock/gmock.h>

using namespace Velmo;

namespace {

class ViewInputTest : public ViewFixture {
protected:
    // The event goes straight to the view and is handled before this returns, without moving the
    // real pointer. The buttons have to be passed for a drag, because the event itself says which
    // ones are held.
    void MoveMouse(const QPoint& to, Qt::MouseButtons buttons = {}) {
        QMouseEvent event(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, buttons, {});
        QApplication::sendEvent(&view, &event);
    }

    /// Two fingers come down on a level line, move in steps by these amounts, and lift one after the other.
    void TouchWithTwoFingers(QPoint left, QPoint right, const QPoint& leftStep, const QPoint& rightStep) {
        // Each statement sends one touch event, when its temporary sequence is destroyed at the
        // semicolon. The fingers come down in two events, and a finger that stays down is named in
        // each later one.
        QTest::touchEvent(&view, screen).press(0, left, &view);
        QTest::touchEvent(&view, screen).move(0, left, &view).press(1, right, &view);
        // The points are copies that add up over the five steps, so a step of 4 pixels moves a
        // finger by 20 in all.
        for (int step = 0; step < 5; ++step)
            QTest::touchEvent(&view, screen).move(0, left += leftStep, &view).move(1, right += rightStep, &view);
        QTest::touchEvent(&view, screen).move(0, left, &view).release(1, right, &view);
        QTest::touchEvent(&view, screen).release(0, left, &view);
    }

    // Empty text stands for a missing overlay. An overlay that exists must have at least one
    // label.
    static std::string StatusText() {
        const GN::Overlay* overlay = Graphics::FindOverlay("Status");
        return overlay ? overlay->labels.front().text : "";
    }

    // Touch events have to come from a registered device, so each test makes one before it sends
    // any.
    QTouchDevice* screen = QTest::createTouchDevice();
};

TEST_F(ViewInputTest, TheWheelZoomsToThePointerAndTheMiddleButtonPans) {
    const Gryph::Point2d pointer{0.25, 0.75};
    // The point on the default plane that is drawn under the pointer. The ray has to meet the
    // plane, since the result is dereferenced unchecked.
    const Gryph::Point3d point = *Gryph::Plane{}.intersect(Cameras::GetPickRay(pointer));
    const double pixel = Cameras::GetPixelSize(point);
    // A turn of 120 is one notch of an ordinary wheel, and the position is the same pointer in
    // pixels: 0.25 * 400 = 100 and 0.75 * 300 = 225.
    QWheelEvent wheel(QPointF(100, 225), {}, {}, {0, 120}, {}, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    // A smaller pixel at the point means that the view has zoomed in, and the next check that the
    // point stayed under the pointer meanwhile.
    EXPECT_LT(Cameras::GetPixelSize(point), pixel);
    EXPECT_LT(Cameras::PixelDistance(Cameras::WorldToScreen(point), pointer), 0.01);

    // The drag takes hold of the point where it is drawn and ends at (200, 150), the middle of the
    // view, so the point has to arrive at (0.5, 0.5).
    QTest::mousePress(&view, Qt::MiddleButton, {}, {100, 225});
    MoveMouse({200, 150}, Qt::MiddleButton);
    QTest::mouseRelease(&view, Qt::MiddleButton, {}, {200, 150});
    EXPECT_LT(Cameras::PixelDistance(Cameras::WorldToScreen(point), {0.5, 0.5}), 0.01);
}

TEST_F(ViewInputTest, APinchZoomsOnlyInTouchMode) {
    const Camera before = Cameras::GetCamera();
    // The fingers start 40 pixels apart and end 80 apart, as each moves 5 * 4 outwards. Outside
    // touch mode this must leave the camera exactly as it was.
    TouchWithTwoFingers({180, 200}, {220, 200}, {-4, 0}, {4, 0});
    EXPECT_EQ(Cameras::GetCamera(), before);
    view.SetTouchMode(true);
    TouchWithTwoFingers({180, 200}, {220, 200}, {-4, 0}, {4, 0});
    // The right side is 0.8 of the size of a pixel before the pinch. Doubling the spread would
    // halve that size if followed in full, so the bound leaves room for a pinch that is followed
    // in part.
    EXPECT_LT(Cameras::GetPixelSize({}), 0.8 * before.ViewHeight() / kSize.height());
}

// The fixture puts the window at (300, 200), so a mix-up of view and screen coordinates would show
// here as a wrong shift.
TEST_F(ViewInputTest, APanHoldsThePointUnderTheFingersWhereverTheWindowIs) {
    view.SetTouchMode(true);
    const Gryph::Point3d point = *Gryph::Plane{}.intersect(Cameras::GetPickRay({0.25, 0.75}));
    TouchWithTwoFingers({100, 225}, {120, 225}, {20, 0}, {20, 0});
    // The fingers travel 5 * 20 = 100 pixels. The expected 0.45 is 0.25 + 80 / 400, the shift of
    // four steps; the tolerance admits 0.42 to 0.48, so neither three steps (0.40) nor five (0.50)
    // would pass.
    EXPECT_NEAR(Cameras::WorldToScreen(point).x, 0.45, 0.03);
}

TEST_F(ViewInputTest, TwoTapsOfTwoFingersZoomToFit) {
    AddBox({500, 0, 0}, {510, 10, 10});
    view.SetTouchMode(true);
    // (505, 5, 5) is the centre of the box. The destination is compared rather than the current
    // camera, so the test need not wait for the camera to get there.
    const auto isFitted = [] { return Cameras::GetDestination().target.isEqual({505, 5, 5}); };
    // Steps of zero keep the fingers in place, which makes this a tap. One alone must not move the
    // view.
    TouchWithTwoFingers({100, 100}, {140, 100}, {}, {});
    EXPECT_FALSE(isFitted());
    TouchWithTwoFingers({100, 100}, {140, 100}, {}, {});
    EXPECT_TRUE(isFitted());
}

TEST_F(ViewInputTest, CursorsFollowTheCore) {
    kSetToolTypeCursor.Broadcast(ToolType::Line);
    EXPECT_EQ(view.cursor().hotSpot(), QPoint(1, 18));
    // This cursor type must leave the line tool's cursor in place, which its hot spot shows.
    kSetCursor.Broadcast(static_cast<UI::CursorType>(9));
    EXPECT_EQ(view.cursor().hotSpot(), QPoint(1, 18));
    kSetToolTypeCursor.Broadcast(ToolType::Join);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);

    // Runs through the numbers 0 to 99 as tools and as cursor types. A type without a cursor
    // becomes a default QCursor, which has no pixmap and is skipped. The set holds cache keys, so
    // a picture shared by several numbers counts once. Adding or dropping a picture changes the
    // 29.
    const ViewCursors cursors;
    std::set<qint64> pictures;
    for (int number = 0; number < 100; ++number)
        for (const QCursor& cursor :
             {cursors.ForTool(ToolType{number}), cursors.ForType(UI::CursorType{number}).value_or(QCursor())})
            if (!cursor.pixmap().isNull())
                pictures.insert(cursor.pixmap().cacheKey());
    EXPECT_EQ(pictures.size(), 29u);
}

TEST_F(ViewInputTest, ATooltipShowsOnceThePointerRests) {
    MoveMouse({50, 50});
    view.SetTooltipText("On Face");
    MessageListener keepText;
    // Gives the text again when the message comes, so that the tooltip has one to show whatever
    // the second move did to the first.
    keepText.On(kShowTooltip, [&] { view.SetTooltipText("On Face"); });
    MoveMouse({60, 60});
    // Right after the move nothing may show yet; the tooltip has to come later, while WaitFor()
    // waits for it.
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(WaitFor([] { return QToolTip::text() == "On Face"; }));
}

TEST_F(ViewInputTest, TheStatusOverlayShowsThePointerAndTheGrid) {
    auto point = std::make_shared<Gryph::InputPoint>();
    // The tiny x and z have to read as plain 0', the negative one without a minus sign.
    point->position = {4e-7, 2, -1e-7};
    kInputPointChanged.Broadcast(point);
    // Without a status bar there is no overlay, and the point sent now is not shown later either:
    // the first text below starts with the grid scale, not with coordinates.
    EXPECT_EQ(StatusText(), "");

    SetShowStatusBar(true);
    view.CreateStatusBar();
    kGridScaleChanged.Broadcast();
    EXPECT_THAT(StatusText(), testing::StartsWith("Grid Scale: 1', 10'\nAverage FPS: "));
    kInputPointChanged.Broadcast(point);
    EXPECT_THAT(StatusText(), testing::StartsWith("X: 0'\nY: 2'\nZ: 0'\nGrid Scale: "));
    view.DestroyStatusBar();
    EXPECT_EQ(StatusText(), "");
    SetShowStatusBar(true);
    view.CreateStatusBar();
    kGridScaleChanged.Broadcast();
    EXPECT_THAT(StatusText(), testing::HasSubstr("Grid Scale: ")) << "a new overlay gets its text again";
}

TEST_F(ViewInputTest, ASuspendedViewNeitherTicksNorDraws) {
    int ticks = 0;
    MessageListener listener;
    listener.On(kTimerTicked, [&] { ++ticks; });
    view.renderingSuspended = true;
    // Grabbing the framebuffer renders at once, so the ticks can be counted without waiting for a
    // repaint.
    view.grabFramebuffer();
    EXPECT_EQ(ticks, 0);
    view.renderingSuspended = false;
    view.grabFramebuffer();
    EXPECT_EQ(ticks, 1);
}

/// An edit of many elements keeps the wait cursor on until the view has caught up with it and drawn it, rather than
/// showing the arrow between the key and the picture; one of a few gives the arrow back at once.
TEST_F(ViewInputTest, TheWaitCursorOfAnEditOfManyElementsStaysUntilTheViewHasDrawnIt) {
    // Empty when no override cursor is set, which is how the arrow being back shows in this test.
    const auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? std::optional(cursor->shape()) : std::nullopt;
    };
    // Unit boxes in rows of 150, two apart so that they do not touch. Box 151 starts at (2, 2):
    // 151 % 150 = 1 and 151 / 150 = 1, each times 2.
    Gryph::ObjectIDs boxes;
    for (std::size_t i = 0; i < BusyScope::kManyElements; ++i)
        boxes.push_back(AddBox({2.0 * (i % 150), 2.0 * (i / 150), 0}, {2.0 * (i % 150) + 1, 2.0 * (i / 150) + 1, 1}));
    // Draws the new boxes first, so that only the edits below are left for the view to catch up
    // with.
    view.grabFramebuffer();
    for (const Gryph::Transf3d& transform :
         {Gryph::Transf3d::translation({0, 0, 5}), Gryph::Transf3d::rotation({{0, 0, 0}, {0, 0, 1}}, 1)}) {
        {
            // The scope ends before the cursor is checked, so the wait cursor has to outlast it
            // until the next drawing.
            const BusyScope busy(BusyScope::kManyElements);
            ASSERT_TRUE(Gryph::APITransformObjects(0, boxes, transform).IsGood());
        }
        EXPECT_EQ(shape(), Qt::WaitCursor) << "the view has yet to catch up and draw";
        view.grabFramebuffer();
        EXPECT_EQ(shape(), std::nullopt);
    }
    {
        // The scope is told of many elements but the edit changes one box, so the arrow must be
        // back without any drawing.
        const BusyScope busy(BusyScope::kManyElements);
        ASSERT_TRUE(Gryph::APITransformObjects(0, {boxes[0]}, Gryph::Transf3d::translation({0, 0, 5})).IsGood());
    }
    EXPECT_EQ(shape(), std::nullopt);
}

TEST(BusyScope, AModalDialogOpenedMeanwhileShowsTheArrowUntilItCloses) {
    const auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? std::optional(cursor->shape()) : std::nullopt;
    };
    {
        // One element below the limit sets no cursor, while the limit itself, further down, does.
        const BusyScope few(BusyScope::kManyElements - 1);
        EXPECT_EQ(shape(), std::nullopt);
    }
    {
        const BusyScope busy(BusyScope::kManyElements);
        EXPECT_EQ(shape(), Qt::WaitCursor);
        QDialog dialog;
        std::optional<Qt::CursorShape> whileOpen;
        // The timer fires inside the event loop of exec(), the one place where the cursor of an
        // open dialog can be read. Accepting there ends exec(); if the timer never ran, whileOpen
        // would stay empty and fail the check.
        QTimer::singleShot(0, &dialog, [&] {
            whileOpen = shape();
            dialog.accept();
        });
        dialog.exec();
        EXPECT_EQ(whileOpen, Qt::ArrowCursor);
        EXPECT_EQ(shape(), Qt::WaitCursor) << "the work goes on once the dialog has closed";
    }
    EXPECT_EQ(shape(), std::nullopt);
}

} // namespace
