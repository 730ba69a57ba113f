/*
 * Paints up to two marks side by side in square cells, leaving a cell blank when its icon pointer
 * is null.
 */
#include "ui/materials/MaterialStatus.h"

#include <QPainter>

#include <algorithm>

MaterialStatus::MaterialStatus(QWidget* parent) : QWidget(parent) {}

void MaterialStatus::paintEvent(QPaintEvent*) {
    // At height 40, s is 30 and top is 5, which centres the cells vertically.
    const int s = std::min(height(), 30);
    const int top = (height() - s) / 2;
    const QRect first(0, top, s, s), second(s, top, s, s);
    QPainter painter(this);
    if (paintMark)
        painter.drawPixmap(first.adjusted(3, 3, -3, -3), paintMark->pixmap(first.adjusted(3, 3, -3, -3).size()));
    if (selectionMark)
        painter.drawPixmap(second.adjusted(3, 3, -3, -3), selectionMark->pixmap(second.adjusted(3, 3, -3, -3).size()));
}
