/*
 * Runs modal dialogs for a line of text or a colour, and returns the answer once they close. Both
 * dialogs live on the stack, so everything is read from them before the function returns.
 */
#include "ui/common/InputDialogs.h"

#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"

#include <QInputDialog>

namespace Velmo::Utils {

QString GetTextInput(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode echo,
                     const QString& text, bool* ok, Qt::WindowFlags flags, Qt::InputMethodHints hints) {
    constexpr int kRoomBesideTitle = 250;
    QInputDialog dialog(parent, flags);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setContextMenuPolicy(Qt::PreventContextMenu);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setTextEchoMode(echo);
    dialog.setInputMethodHints(hints);
    dialog.setOkButtonText(Tr("OK"));
    dialog.setCancelButtonText(Tr("Cancel"));
    const QFontMetrics metrics = dialog.fontMetrics();
    const int textWidth = std::max(metrics.horizontalAdvance(title), metrics.horizontalAdvance(label));
    // The size hint does not account for the window title, so the width is raised by hand. If the
    // wider of title and label takes 180 pixels, the dialog is at least 430 wide; the 0 leaves the
    // height as hinted.
    dialog.resize(dialog.sizeHint().expandedTo({textWidth + kRoomBesideTitle, 0}));

    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    if (!accepted)
        return {};
    const QString answer = dialog.textValue().trimmed();
    // A null string stands for cancelling, so an accepted but blank answer is returned as empty
    // and not null. Callers that pass no `ok` can tell the two apart with isNull.
    return answer.isNull() ? QString("") : answer;
}

QColor GetColor(const QColor& initial, QWidget* parent, const QString& title,
                QColorDialog::ColorDialogOptions options) {
    QColorDialogEx dialog(initial, parent);
    dialog.setOptions(options);
    // The dialog takes the alpha only once its options allow one.
    dialog.setCurrentColor(initial);
    dialog.setWindowTitle(title.isEmpty() ? QTr("Select color") : title);
    return dialog.exec() == QDialog::Accepted ? dialog.currentColor() : initial;
}

} // namespace Velmo::Utils
