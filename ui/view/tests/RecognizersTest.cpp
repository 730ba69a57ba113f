/*
 * Feeds touch events straight into two gesture recognizers, without a widget or Qt's gesture
 * manager. The last state a recognizer returned is kept in the surface's result, whether a touch
 * or a timer led to it, so tests can wait for a timeout.
 */
#include "ui/view/gestures/Recognizers.h"
#include "testing/TestApplication.h"

#include <gtest/gtest.h>

namespace {

using Recognizer = QGestureRecognizer;

/// Feeds a recognizer as Qt's gesture manager does, the gesture's own timer events included.
template <class RecognizerType>
class Surface : QObject {
public:
    // The gesture's timer events pass through the filter below to the recognizer.
    Surface() { gesture->installEventFilter(this); }

    /// The fingers lie side by side, the first at `x`.
    void Touch(QEvent::Type type, int fingers, double x = 0.5) {
        QList<QTouchEvent::TouchPoint> points;
        for (int finger = 0; finger < fingers; ++finger) {
            points << QTouchEvent::TouchPoint(finger);
            points.last().setNormalizedPos({x + 0.1 * finger, 0.5});
        }
        QTouchEvent event(type, nullptr, {}, {}, points);
        // The mask strips the hints that may be combined with the state, so results compare equal
        // to plain states.
        result = recognizer.recognize(gesture.get(), nullptr, &event) & Recognizer::ResultState_Mask;
    }

    // The touch begins with one finger and the others join in the update. The drift is a fraction
    // of the surface's width.
    void Tap(int fingers, double drift = 0) {
        Touch(QEvent::TouchBegin, 1);
        Touch(QEvent::TouchUpdate, fingers);
        Touch(QEvent::TouchUpdate, fingers, 0.5 + drift);
        Touch(QEvent::TouchEnd, 1);
    }

    RecognizerType recognizer;
    std::unique_ptr<QGesture> gesture{recognizer.create(nullptr)};
    int result = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        result = recognizer.recognize(gesture.get(), watched, event) & Recognizer::ResultState_Mask;
        return false;
    }
};

TEST(Recognizers, ADoubleTapNeedsTwoStillFingersTwiceInTime) {
    Surface<QtTapTwoTouchGestureRecognizer> surface;
    const int& taps = static_cast<QtTapTwoTouchGesture&>(*surface.gesture).tapCount;
    // A drift of one hundredth is already too much for a tap.
    surface.Tap(2, 0.01);
    EXPECT_EQ(taps, 0);
    surface.Tap(3);
    EXPECT_EQ(surface.result, Recognizer::CancelGesture);

    surface.Tap(2);
    // The single tap runs out of time, so the next one counts as the first again.
    ASSERT_TRUE(WaitFor([&] { return surface.result == Recognizer::FinishGesture; }));
    surface.Tap(2);
    EXPECT_EQ(taps, 1);
    surface.Tap(2);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(surface.result, Recognizer::FinishGesture);
}

TEST(Recognizers, ATapAndDragNeedsTheSecondTouchInTime) {
    Surface<QtTapAndDragGestureRecognizer> surface;
    surface.Tap(1);
    // Without a second touch in time the gesture is cancelled, and the following tap starts a new
    // one.
    ASSERT_TRUE(WaitFor([&] { return surface.result == Recognizer::CancelGesture; }));
    surface.Tap(1);
    EXPECT_EQ(surface.result, Recognizer::MayBeGesture);
    surface.Tap(1);
    EXPECT_EQ(surface.result, Recognizer::FinishGesture);
}

} // namespace
