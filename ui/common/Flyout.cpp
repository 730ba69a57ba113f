#include "ui/common/Flyout.h"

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
