/*
 * Turns key presses into a sequence of one or two keys and shows it as text; the event does not
 * reach the line edit, so nothing is typed.
 */
#include "ui/preferences/ShortcutEdit.h"

#include "core/commands/ShortcutSettings.h"
#include "ui/common/VirtualKeys.h"

#include <QKeyEvent>

using namespace Velmo;

void ShortcutEdit::keyPressEvent(QKeyEvent* event) {
    const int key = Utils::ToVirtualKey(*event);
    if (key == VirtualKey::None || key == VirtualKey::Shift || key == VirtualKey::Control || key == VirtualKey::Alt)
        return;
    const KeyboardInputEvent pressed{key, Utils::ToKeyboardModifier(event->modifiers())};
    // A new timer counts as expired, so the first key starts a sequence. A third quick key
    // replaces the second.
    if (secondKeyDeadline.hasExpired())
        sequence = {pressed, {}};
    else
        sequence.second = pressed;
    secondKeyDeadline.setRemainingTime(ShortcutSettings::kSequenceTimeout);
    setText(QString::fromStdString(ShortcutSettings::toString(sequence)));
}
