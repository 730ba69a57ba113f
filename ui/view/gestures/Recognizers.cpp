/*
 * Steps two touch gestures through their states and answers Qt after each touch event. A
 * tap-and-drag goes through down, lifted, down again and dragging, with a timer running until the
 * drag begins. A two-finger tap is counted when its touch ends; the second count, or a time-out
 * after the first, finishes the gesture. Progress is kept in the gesture objects, not in the
 * recognizers.
 */
#include "ui/view/gestures/Recognizers.h"

using Phase = QtTapAndDragGesture::Phase;
using Result = QGestureRecognizer::Result;

Result QtTapAndDragGestureRecognizer::OnTouch(QtTapAndDragGesture& gesture, const QTouchEvent& event) {
    switch (event.type()) {
    case QEvent::TouchBegin: return OnBegin(gesture, event);
    case QEvent::TouchUpdate: return OnUpdate(gesture, event);
    default: return OnEnd(gesture);
    }
}

Result QtTapAndDragGestureRecognizer::OnBegin(QtTapAndDragGesture& gesture, const QTouchEvent& event) {
    if (event.touchPoints().size() != 1 || gesture.phase == Phase::Dragging)
        return Cancel(gesture);
    if (gesture.phase == Phase::Idle) {
        gesture.position = event.touchPoints().first().pos();
        gesture.setHotSpot(event.touchPoints().first().screenPos());
        gesture.phase = Phase::FirstDown;
        gesture.StartTimer();
    } else if (gesture.phase == Phase::Lifted) {
        gesture.phase = Phase::SecondDown;
        gesture.StartTimer();
    }
    return MayBeGesture;
}

Result QtTapAndDragGestureRecognizer::OnUpdate(QtTapAndDragGesture& gesture, const QTouchEvent& event) {
    switch (gesture.phase) {
    case Phase::Idle: return Ignore;
    // The first move of the second touch only ends the time limit; position changes and
    // TriggerGesture follow from the next update on.
    case Phase::SecondDown:
        gesture.StopTimer();
        gesture.phase = Phase::Dragging;
        return MayBeGesture;
    case Phase::Dragging: gesture.position = event.touchPoints().value(0).pos(); return TriggerGesture;
    default: return event.touchPoints().size() > 1 ? Cancel(gesture) : MayBeGesture;
    }
}

Result QtTapAndDragGestureRecognizer::OnEnd(QtTapAndDragGesture& gesture) {
    switch (gesture.phase) {
    case Phase::FirstDown:
        gesture.phase = Phase::Lifted;
        // Starting a QBasicTimer replaces the one that runs, so the pause between the touches gets
        // its own 500 ms, not the rest of the first touch's.
        gesture.StartTimer();
        return MayBeGesture;
    case Phase::Lifted: return MayBeGesture;
    case Phase::Dragging: return FinishGesture | ConsumeEventHint;
    default: return Cancel(gesture);
    }
}

Result QtTapTwoTouchGestureRecognizer::OnTouch(QtTapTwoTouchGesture& gesture, const QTouchEvent& event) {
    if (event.type() == QEvent::TouchUpdate)
        return OnUpdate(gesture, event);
    if (event.type() == QEvent::TouchEnd)
        return OnEnd(gesture, event);
    gesture.StopTimer();
    // twoTouchesSeen and tapCount are kept here, so a second tap can add to the first.
    gesture.hasStart = gesture.twoTouchesDown = false;
    return MayBeGesture;
}

Result QtTapTwoTouchGestureRecognizer::OnUpdate(QtTapTwoTouchGesture& gesture, const QTouchEvent& event) {
    const int fingers = event.touchPoints().size();
    if (fingers != 2)
        return fingers < 2 ? MayBeGesture : Cancel(gesture);
    gesture.twoTouchesDown = true;
    if (!gesture.twoTouchesSeen) {
        // Reset leaves the count alone, so a new gesture has to clear it here.
        gesture.tapCount = 0;
        gesture.Reset();
    }
    gesture.UpdatePoints(event);
    gesture.twoTouchesSeen = true;
    return MayBeGesture;
}

Result QtTapTwoTouchGestureRecognizer::OnEnd(QtTapTwoTouchGesture& gesture, const QTouchEvent& event) {
    if (!gesture.twoTouchesSeen || !gesture.twoTouchesDown)
        return Cancel(gesture);
    // TouchBegin stops the timer, so a timer still running means that no new touch has begun since
    // the last counted tap, and this end must not count again.
    if (event.touchPoints().size() >= 2 || !gesture.IsStationary() || gesture.IsTimerRunning())
        return MayBeGesture;
    if (++gesture.tapCount == 2)
        return Finish(gesture);
    gesture.StartTimer();
    return MayBeGesture;
}

Result QtTapTwoTouchGestureRecognizer::Finish(QtTapTwoTouchGesture& gesture) {
    reset(&gesture);
    return FinishGesture | ConsumeEventHint;
}
