/*
 * Routes the events of a timed gesture to a time-out handler or a touch handler, and declares the
 * two recognizers built on that. Qt calls create, recognize and reset; the template casts the
 * QGesture to its own type and hands it on, and the subclasses decide the result. The two differ
 * on a time-out: tap-and-drag cancels, while the two-finger tap finishes.
 */
#pragma once

#include "ui/view/gestures/TimedGestures.h"

#include <QGestureRecognizer>
#include <QTouchEvent>
#include <QWidget>

/// Sorts the events of a timed gesture into its time-out and its touches.
template <class Gesture>
class QtTimedGestureRecognizer : public QGestureRecognizer {
public:
    QGesture* create(QObject* target) override {
        // qobject_cast gives null for a null target or one that is no widget; the gesture is still
        // made.
        if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setAttribute(Qt::WA_AcceptTouchEvents);
        return new Gesture;
    }

    void reset(QGesture* state) override {
        if (auto* gesture = dynamic_cast<Gesture*>(state))
            gesture->Reset();
        QGestureRecognizer::reset(state);
    }

    Result recognize(QGesture* state, QObject* watched, QEvent* event) override {
        auto* gesture = dynamic_cast<Gesture*>(state);
        if (!gesture)
            return Ignore;
        // The timer belongs to the gesture, so its event arrives with the gesture itself as the
        // watched object.
        if (gesture->IsTimeout(watched, event))
            return OnTimeout(*gesture);
        const QEvent::Type type = event->type();
        const bool isTouch = type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
        // The event type is tested first, which is what makes this static_cast valid.
        return isTouch ? OnTouch(*gesture, *static_cast<QTouchEvent*>(event)) : Ignore;
    }

protected:
    virtual Result OnTimeout(Gesture& gesture) = 0;
    virtual Result OnTouch(Gesture& gesture, const QTouchEvent& event) = 0;

    static Result Cancel(Gesture& gesture) {
        gesture.Reset();
        return CancelGesture;
    }
};

class QtTapAndDragGestureRecognizer : public QtTimedGestureRecognizer<QtTapAndDragGesture> {
protected:
    Result OnTimeout(QtTapAndDragGesture& gesture) override { return Cancel(gesture); }
    Result OnTouch(QtTapAndDragGesture& gesture, const QTouchEvent& event) override;

private:
    static Result OnBegin(QtTapAndDragGesture& gesture, const QTouchEvent& event);
    static Result OnUpdate(QtTapAndDragGesture& gesture, const QTouchEvent& event);
    static Result OnEnd(QtTapAndDragGesture& gesture);
};

class QtTapTwoTouchGestureRecognizer : public QtTimedGestureRecognizer<QtTapTwoTouchGesture> {
protected:
    // The timer starts only after the first tap, so a time-out finishes with a tapCount of 1.
    Result OnTimeout(QtTapTwoTouchGesture& gesture) override { return Finish(gesture); }
    Result OnTouch(QtTapTwoTouchGesture& gesture, const QTouchEvent& event) override;

private:
    static Result OnUpdate(QtTapTwoTouchGesture& gesture, const QTouchEvent& event);
    Result OnEnd(QtTapTwoTouchGesture& gesture, const QTouchEvent& event);
    Result Finish(QtTapTwoTouchGesture& gesture);
};
