// How the 3D view hands mouse, wheel, key and touch input to the core.

#include "core/graphics/Graphics.h"
#include "core/graphics/StatusBar.h"
#include "core/selection/Selection.h"
#include "core/tools/Events.h"
#include "ui/common/VirtualKeys.h"
#include "ui/view/QtGlintGLView.h"
#include "ui/view/ViewCursors.h"
#include "ui/view/ViewPosition.h"
#include "ui/view/gestures/ViewGestures.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

using namespace Velmo;

namespace {

constexpr int kTooltipDelayMilliseconds = 500;

KeyboardModifier ModifiersOf(const QInputEvent* event) {
    return Utils::ToKeyboardModifier(event->modifiers());
}

MouseButton ToMouseButtons(Qt::MouseButtons buttons) {
    return static_cast<MouseButton>(static_cast<unsigned>(buttons));
}

} // namespace

bool QtGlintGLView::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Tab opens the dimension editor, so it must not move the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    // Nothing is under the pointer once it has left the view, so nothing may stay lit as if it were.
    if (event->type() == QEvent::Leave && QGuiApplication::mouseButtons() == Qt::NoButton)
        Selection::ClearPreSelections();
    if (event->type() == QEvent::Gesture && touchMode) {
        gestures->Dispatch(*static_cast<QGestureEvent*>(event));
        return true;
    }
    return QOpenGLWidget::event(event);
}

void QtGlintGLView::keyPressEvent(QKeyEvent* event) {
    const BusyScope busy(Graphics::GetDrawnElementCount());
    if (!event->isAutoRepeat())
        Events::KeyDown(Utils::ToVirtualKey(*event), ModifiersOf(event), event->text().toStdString());
}

void QtGlintGLView::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        Events::KeyUp(Utils::ToVirtualKey(*event), ModifiersOf(event));
}

void QtGlintGLView::mousePressEvent(QMouseEvent* event) {
    if (gestures->IsAnyActive())
        return;
    auto busy = std::make_unique<BusyScope>(std::max(Selection::CountSelections(), Events::CountElementsToWrite()));
    Events::MouseDown(ToViewFractions(*this, event->pos()), ToMouseButtons(event->button()), ModifiersOf(event));
    update();
    KeepUntilDrawn(std::move(busy));
}

void QtGlintGLView::mouseReleaseEvent(QMouseEvent* event) {
    if (gestures->IsAnyActive())
        return;
    // The end of a drag may select all that the window went over, or change all that it moved; a click may also place
    // what the tool holds, such as a paste.
    const bool endsDrag = event->button() == Qt::LeftButton && Events::IsDraggingLeft();
    auto busy = std::make_unique<BusyScope>(std::max({Selection::CountSelections(), Events::CountElementsToWrite(),
                                                      endsDrag ? Graphics::GetDrawnElementCount() : std::size_t{0}}));
    Events::MouseUp(ToViewFractions(*this, event->pos()), ToMouseButtons(event->button()), ModifiersOf(event));
    update();
    KeepUntilDrawn(std::move(busy));
}

void QtGlintGLView::KeepUntilDrawn(std::unique_ptr<BusyScope> busy) {
    // A view that is not shown draws nothing, and would keep the cursor.
    if (busy->Shows() && isVisible())
        untilDrawn = std::move(busy);
}

void QtGlintGLView::mouseMoveEvent(QMouseEvent* event) {
    if (gestures->IsAnyActive())
        return;
    setFocus();
    lastMousePosition = event->pos();
    if (pointerLocked) {
        virtualPointer += mapToGlobal(event->pos()) - pointerLockCenter;
        QCursor::setPos(pointerLockCenter);
    } else {
        virtualPointer = event->pos();
    }
    Events::MouseMove(ToViewFractions(*this, virtualPointer), ToMouseButtons(event->buttons()), ModifiersOf(event));
    update();

    QToolTip::hideText();
    if (!tooltipText.empty())
        tooltipTimer.start(kTooltipDelayMilliseconds, Qt::CoarseTimer, this);
}

void QtGlintGLView::wheelEvent(QWheelEvent* event) {
    Events::MouseWheel(ToViewFractions(*this, event->position()), event->angleDelta().y(),
                       ToMouseButtons(event->buttons()), ModifiersOf(event));
    update();
}

void QtGlintGLView::SetPointerLocked(bool locked) {
    pointerLocked = locked;
    pointerLockCenter = mapToGlobal(QPoint(width() / 2, height() / 2));
    if (locked)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void QtGlintGLView::SetTooltipText(const std::string& text) {
    tooltipText = text;
    if (text.empty())
        tooltipTimer.stop();
}

void QtGlintGLView::SetTouchMode(bool on) {
    touchMode = on;
    gestures->ForgetActive();
    if (touchModeOverlay)
        on ? touchModeOverlay->Show() : touchModeOverlay->Hide();
}
