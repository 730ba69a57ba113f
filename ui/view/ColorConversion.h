#pragma once

#include "gryph/Color.h"

#include <QColor>

/// The same red, green and blue, always opaque.
inline QColor GryphColorToQColor(const Gryph::Color& color) {
    return {color.r, color.g, color.b};
}

/// The same red, green and blue, always opaque.
inline Gryph::Color QColorToGryphColor(const QColor& color) {
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()), static_cast<uint8_t>(color.blue()),
            255};
}
