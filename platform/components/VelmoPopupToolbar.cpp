#include "components/VelmoPopupToolbar.h"

#include "components/ScreenPlacement.h"

#include <QCursor>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr QSize kIconSize(32, 32);

} // namespace

VelmoPopupToolbar::VelmoPopupToolbar(QWidget* parent, const QString& title) : QToolBar(title, parent) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMovable(false);
    setIconSize(kIconSize);
    // The main window lists every toolbar among its children in its context menu.
    toggleViewAction()->setVisible(false);
    connect(this, &QToolBar::actionTriggered, this, &QWidget::hide);
}

VelmoPopupToolbar::VelmoPopupToolbar(QWidget* parent, const QString& title, QWidget* content)
    : VelmoPopupToolbar(parent, title) {
    addWidget(content);
}

void VelmoPopupToolbar::showFrom(QToolButton* button) {
    opener = button;
    show();
}

void VelmoPopupToolbar::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensurePolished();
        adjustSize();
        const QPoint corner = opener ? pos() : QCursor::pos();
        move(KeepOnScreen(QRect(corner, size()), corner));
    }
    QToolBar::setVisible(visible);
    if (!visible)
        opener = nullptr;
}

void VelmoPopupToolbar::mousePressEvent(QMouseEvent* event) {
    // A click on the opening button only closes the popup; passed on, it would open it again.
    const bool onOpener = opener && opener->rect().contains(opener->mapFromGlobal(event->globalPos()));
    setAttribute(Qt::WA_NoMouseReplay, onOpener);
    QToolBar::mousePressEvent(event);
}
