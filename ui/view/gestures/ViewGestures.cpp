/*
 * Has a view grab pan, pinch and the two custom gestures, and turns pinches, pans and two-finger
 * double taps into events of the core. Dispatch takes each of these from a QGestureEvent, updates
 * the set of running gestures and calls the handler for its type. Pinch and pan positions go from
 * screen to view coordinates and then to fractions of the view.
 */
#include "ui/view/gestures/ViewGestures.h"

#include "core/tools/Events.h"
#include "ui/common/VirtualKeys.h"
#include "ui/view/ViewPosition.h"
#include "ui/view/gestures/Recognizers.h"

#include <QGuiApplication>

using namespace Velmo;

namespace {

constexpr int kPanFingers = 2;
constexpr double kLeastPan = 1e-6;

/// Qt owns the recognizers, which serve all views.
template <class Recognizer>
Qt::GestureType TypeOf() {
    // A static in a template exists once per recognizer type, so a recognizer is registered on the
    // first call and later views get the same type number.
    static const Qt::GestureType type = QGestureRecognizer::registerRecognizer(new Recognizer);
    return type;
}

KeyboardModifier HeldModifiers() {
    return Utils::ToKeyboardModifier(QGuiApplication::keyboardModifiers());
}

Gryph::Point2d FromScreen(const QWidget& view, const QPointF& position) {
    return ToViewFractions(view, view.mapFromGlobal(position.toPoint()));
}

} // namespace

ViewGestures::ViewGestures(QWidget& view) : view(view) {
    view.setAttribute(Qt::WA_AcceptTouchEvents);
    for (const Qt::GestureType type : {Qt::PanGesture, Qt::PinchGesture, TypeOf<QtTapTwoTouchGestureRecognizer>(),
                                       TypeOf<QtTapAndDragGestureRecognizer>()})
        view.grabGesture(type);
}

void ViewGestures::Dispatch(QGestureEvent& event) {
    const auto take = [&](Qt::GestureType type) {
        QGesture* gesture = event.gesture(type);
        if (!gesture)
            return gesture;
        event.accept(gesture);
        // A started gesture is added, an updated one leaves the set as it is, and a finished or
        // cancelled one is removed.
        if (gesture->state() == Qt::GestureStarted)
            active.insert(type);
        else if (gesture->state() != Qt::GestureUpdated)
            active.erase(type);
        return gesture;
    };
    if (const QGesture* pinch = take(Qt::PinchGesture))
        OnPinch(static_cast<const QPinchGesture&>(*pinch));
    if (const QGesture* pan = take(Qt::PanGesture))
        OnPan(static_cast<const QPanGesture&>(*pan));
    if (QGesture* tap = take(TypeOf<QtTapTwoTouchGestureRecognizer>()))
        OnTwoTouchTap(*tap);
}

void ViewGestures::OnPinch(const QPinchGesture& pinch) {
    // scaleFactor is the change since the last update, so two steps of 1.1 amount to 1.21. Updates
    // that only turn or move the pinch are dropped.
    if (pinch.state() == Qt::GestureStarted)
        Events::PinchBegan(FromScreen(view, pinch.centerPoint()), HeldModifiers());
    else if (pinch.state() == Qt::GestureUpdated && pinch.changeFlags().testFlag(QPinchGesture::ScaleFactorChanged))
        Events::PinchChanged(pinch.scaleFactor(), HeldModifiers());
    else if (pinch.state() == Qt::GestureFinished)
        Events::PinchEnded(HeldModifiers());
}

void ViewGestures::OnPan(const QPanGesture& pan) {
    // Subtracting the origin turns the converted point into a vector.
    const Gryph::Vector2d delta = ToViewFractions(view, pan.delta()) - Gryph::Point2d{};
    if (pan.state() == Qt::GestureStarted)
        Events::PanBegan(FromScreen(view, pan.hotSpot()), kPanFingers, HeldModifiers(), false);
    else if (pan.state() == Qt::GestureUpdated && delta.length() > kLeastPan)
        Events::PanChanged(delta, kPanFingers, HeldModifiers(), false);
    else if (pan.state() == Qt::GestureFinished)
        Events::PanEnded(HeldModifiers(), false);
}

void ViewGestures::OnTwoTouchTap(QGesture& tap) {
    tap.setGestureCancelPolicy(QGesture::CancelAllInContext);
    const auto& taps = static_cast<const QtTapTwoTouchGesture&>(tap);
    // A lone tap that timed out also finishes, with a count of 1, and sends nothing.
    if (tap.state() == Qt::GestureFinished && taps.tapCount == 2)
        Events::DoubleTapTwoTouches({taps.current.center().x(), taps.current.center().y()}, HeldModifiers());
}
