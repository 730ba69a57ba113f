#pragma once

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

/// The top-left corner that brings a rectangle, in global coordinates, onto the screen that holds `anchor`.
inline QPoint KeepOnScreen(const QRect& rect, const QPoint& anchor) {
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    return {std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())),
            std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height()))};
}
