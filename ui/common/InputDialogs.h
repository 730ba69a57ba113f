#pragma once

#include <QColorDialog>
#include <QLineEdit>

namespace Velmo::Utils {

inline constexpr Qt::WindowFlags kInputDialogFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

/// Asks for one line of text and returns it trimmed. Cancelling gives a null string and sets `ok` to false.
QString GetTextInput(QWidget* parent, const QString& title, const QString& label,
                     QLineEdit::EchoMode echo = QLineEdit::Normal, const QString& text = {}, bool* ok = nullptr,
                     Qt::WindowFlags flags = kInputDialogFlags, Qt::InputMethodHints hints = Qt::ImhNone);

/// Asks for a colour. Cancelling gives `initial`.
QColor GetColor(const QColor& initial, QWidget* parent = nullptr, const QString& title = {},
                QColorDialog::ColorDialogOptions options = {});

} // namespace Velmo::Utils
