/*
 * Tells a gesture's own timer event from others, clears a gesture's progress, and judges whether
 * two fingers have kept their places.
 */
#include "ui/view/gestures/TimedGestures.h"

#include <QTouchEvent>

bool QtTimedGesture::IsTimeout(const QObject* watched, const QEvent* event) const {
    return watched == this && event->type() == QEvent::Timer &&
           static_cast<const QTimerEvent*>(event)->timerId() == timer.timerId();
}

void QtTapAndDragGesture::Reset() {
    QtTimedGesture::Reset();
    phase = Phase::Idle;
}

void QtTimedTwoPointGesture::Reset() {
    QtTimedGesture::Reset();
    start = current = {};
    hasStart = false;
}

void QtTimedTwoPointGesture::UpdatePoints(const QTouchEvent& event) {
    const auto& points = event.touchPoints();
    if (points.size() < 2)
        return;
    (hasStart ? current : start) = QLineF(points[0].normalizedPos(), points[1].normalizedPos());
    hasStart = true;
}

bool QtTimedTwoPointGesture::IsStationary() const {
    constexpr double kSlack = 0.005;
    // Two fingers that spread evenly by 0.01 keep their centre, so the distance between them is
    // compared as well: 0.01 is over the slack of 0.005.
    return QLineF(start.center(), current.center()).length() < kSlack &&
           std::abs(start.length() - current.length()) < kSlack;
}

void QtTapTwoTouchGesture::Reset() {
    QtTimedTwoPointGesture::Reset();
    twoTouchesSeen = twoTouchesDown = false;
}
