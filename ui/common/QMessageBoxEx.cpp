/*
 * Runs message boxes whose standard buttons take their texts from one table shared by the whole
 * program. Constructing a box fills in the four common texts, and ApplyButtonTexts then copies the
 * table onto the buttons that a box has. The four static questions and notices differ only in the
 * icon they pass to Run.
 */
#include "ui/common/QMessageBoxEx.h"

#include "lingvel/I18N.h"

#include <QAbstractButton>

#include <map>

namespace {

// Keyed by the value of the standard button.
std::map<int, QString> buttonTexts;

int Run(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBoxEx box(parent);
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    // This has to follow setStandardButtons, because only buttons that already exist can be given
    // a text.
    QMessageBoxEx::ApplyButtonTexts(&box);
    return box.exec();
}

} // namespace

// The texts are looked up anew for each box, so they follow the current language. A different text
// set for one of these four lasts only until the next box is constructed.
QMessageBoxEx::QMessageBoxEx(QWidget* parent) : QMessageBox(parent) {
    SetButtonText(Yes, Tr("Yes"));
    SetButtonText(No, Tr("No"));
    SetButtonText(Ok, Tr("OK"));
    SetButtonText(Cancel, Tr("Cancel"));
}

void QMessageBoxEx::SetButtonText(int button, const QString& text) {
    buttonTexts[button] = text;
}

// Works on a plain QMessageBox too. Table entries whose button is not in the box are skipped.
void QMessageBoxEx::ApplyButtonTexts(QMessageBox* box) {
    for (const auto& [which, text] : buttonTexts)
        if (QAbstractButton* button = box->button(static_cast<StandardButton>(which)))
            button->setText(text);
}

int QMessageBoxEx::Information(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons,
                               StandardButton defaultButton) {
    return Run(Icon::Information, parent, title, text, buttons, defaultButton);
}

int QMessageBoxEx::Question(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons,
                            StandardButton defaultButton) {
    return Run(Icon::Question, parent, title, text, buttons, defaultButton);
}

int QMessageBoxEx::Warning(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons,
                           StandardButton defaultButton) {
    return Run(Icon::Warning, parent, title, text, buttons, defaultButton);
}

int QMessageBoxEx::Critical(QWidget* parent, const QString& title, const QString& text, StandardButtons buttons,
                            StandardButton defaultButton) {
    return Run(Icon::Critical, parent, title, text, buttons, defaultButton);
}
