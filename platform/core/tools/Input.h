#pragma once

#include "core/commands/KeyboardInput.h"
#include "gryph/math/Vector.h"

namespace Velmo {

/// A mouse button, or the set of held buttons. The values are Qt's.
enum class MouseButton : unsigned { None = 0, Left = 1, Right = 2, Middle = 4 };

constexpr bool HasButton(MouseButton held, MouseButton wanted) {
    return (static_cast<unsigned>(held) & static_cast<unsigned>(wanted)) != 0;
}

/// The pointer, as a tool sees it.
struct PointerEvent {
    /// Fractions of the view from its top left.
    Gryph::Point2d position{0.5, 0.5};
    KeyboardModifier modifiers = KeyboardModifier::None;
    /// Whether the left button is down, or has just come up, away from where it went down.
    bool dragged = false;
    /// Where the left button last went down.
    Gryph::Point2d pressPosition;
    /// 2 for the press and the release of a double click's second click, otherwise 1.
    int clickCount = 1;
};

} // namespace Velmo
