#pragma once

#include "core/commands/KeyboardInput.h"

#include <QtCore/qnamespace.h>

class QKeyEvent;

/// The core and shortcut files number keys as Windows virtual keys: letters and digits are their capitals' ASCII
/// codes, Escape is 27, Delete 46 and F1 112.
namespace Velmo::Utils {

/// The number of the event's key, whatever the modifiers do to its character; 0 for a key that has none.
int ToVirtualKey(const QKeyEvent& event);

/// The core's form of Qt's modifiers.
inline KeyboardModifier ToKeyboardModifier(Qt::KeyboardModifiers held) {
    using enum KeyboardModifier;
    return (held & Qt::ShiftModifier ? Shift : None) | (held & Qt::ControlModifier ? Control : None) |
           (held & Qt::AltModifier ? Alt : None);
}

} // namespace Velmo::Utils
