/*
 * Lets the base class handle each focus event before the signal goes out.
 */
#include "components/QtLineEdit.h"

void QtLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Q_EMIT focused(true);
}

void QtLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Q_EMIT focused(false);
}
