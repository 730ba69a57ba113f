#pragma once

#include <QGesture>

#include <set>

/// Turns the touch gestures on a view into the core's gesture events.
class ViewGestures {
public:
    /// Has the view receive gestures.
    explicit ViewGestures(QWidget& view);

    void Dispatch(QGestureEvent& event);

    /// While a gesture runs, the mouse events that the system makes from its touches must be ignored.
    bool IsAnyActive() const { return !active.empty(); }
    void ForgetActive() { active.clear(); }

private:
    void OnPinch(const QPinchGesture& pinch);
    void OnPan(const QPanGesture& pan);
    void OnTwoTouchTap(QGesture& tap);

    QWidget& view;
    std::set<Qt::GestureType> active;
};
