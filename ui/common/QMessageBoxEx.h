#pragma once

#include <QMessageBox>

/// A message box whose OK, Yes, No and Cancel buttons are translated.
class QMessageBoxEx : public QMessageBox {
public:
    explicit QMessageBoxEx(QWidget* parent = nullptr);

    /// Sets the text that ApplyButtonTexts gives a standard button.
    static void SetButtonText(int button, const QString& text);
    static void ApplyButtonTexts(QMessageBox* box);

    // Each runs a modal box, whose title and text are already translated, and returns the standard button pressed.
    static int Information(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons = Ok,
                           StandardButton defaultButton = NoButton);
    static int Question(QWidget* parent, const QString& title, const QString& text,
                        StandardButtons buttons = StandardButtons(Yes | No), StandardButton defaultButton = NoButton);
    static int Warning(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons = Ok,
                       StandardButton defaultButton = NoButton);
    static int Critical(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons = Ok,
                        StandardButton defaultButton = NoButton);
};
