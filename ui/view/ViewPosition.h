#pragma once

#include "gryph/math/Vector.h"

#include <QWidget>

/// A position in a view as the core takes it: in fractions of the view's size.
inline Gryph::Point2d ToViewFractions(const QWidget& view, const QPointF& position) {
    return {position.x() / view.width(), position.y() / view.height()};
}
