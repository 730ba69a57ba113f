#include "ui/common/Flyout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

Flyout::Flyout(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {}

void Flyout::ShowUnder(QWidget* button) {
    anchor = button;
    adjustSize();
    QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    corner.setX(std::min(corner.x(), button->screen()->availableGeometry().right() - width()));
    move(corner);
    MarkAnchor(true);
    show();
}

void Flyout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption background;
    background.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &background, &painter, this);
    if (!anchor)
        return;
    // The frame stays open under the button.
    const int gap = mapFromGlobal(anchor->mapToGlobal(QPoint())).x();
    const int right = width() - 1, bottom = height() - 1;
    painter.setPen(QColor(194, 194, 194));
    painter.drawPolyline(
        QPolygon({{gap + anchor->width() - 1, 0}, {right, 0}, {right, bottom}, {0, bottom}, {0, 0}, {gap, 0}}));
}

bool Flyout::PassKeyToOwner(QWidget* popup, QKeyEvent* event) {
    QWidget* owner = popup->parentWidget() ? popup->parentWidget()->window() : nullptr;
    if (!owner || event->matches(QKeySequence::Cancel))
        return false;
    // A popup is a window of its own, where the keys that its controls leave would end. The window that it hangs from
    // gets them, so that Ctrl+S saves and Ctrl+Z undoes while it shows.
    QCoreApplication::sendEvent(owner, event);
    return true;
}

void Flyout::keyPressEvent(QKeyEvent* event) {
    if (!PassKeyToOwner(this, event))
        QWidget::keyPressEvent(event);
}

void Flyout::hideEvent(QHideEvent*) {
    MarkAnchor(false);
    anchor = nullptr;
}

void Flyout::MarkAnchor(bool flyoutVisible) {
    if (!anchor)
        return;
    anchor->setProperty("flyoutVisible", flyoutVisible);
    anchor->style()->polish(anchor);
}
