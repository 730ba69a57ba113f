#include "components/MenuHover.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QMenu>
#include <QPointer>

namespace {

void ForgetHover(QWidget* opener) {
    // Queued, so that it comes after the menu has given the pointer back and the button has finished with it.
    QMetaObject::invokeMethod(
        opener,
        [opener = QPointer(opener)] {
            const QPoint pointer = opener ? opener->mapFromGlobal(QCursor::pos()) : QPoint();
            if (!opener || !opener->underMouse() || opener->rect().contains(pointer))
                return;
            // As the application does when the pointer leaves a widget.
            opener->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(opener, &leave);
            if (opener->testAttribute(Qt::WA_Hover)) {
                QHoverEvent hover(QEvent::HoverLeave, QPoint(-1, -1), pointer);
                QCoreApplication::sendEvent(opener, &hover);
            }
            opener->update();
        },
        Qt::QueuedConnection);
}

} // namespace

void ForgetHoverAfterMenu(QWidget* opener, QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToHide, opener, [opener] { ForgetHover(opener); });
}
