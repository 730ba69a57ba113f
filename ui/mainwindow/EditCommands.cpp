#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/AppMessages.h"
#include "core/clipboard/Clipboard.h"
#include "core/notifications/UI.h"
#include "core/tools/ToolUI.h"
#include "core/units/StringConversion.h"
#include "ui/common/InputDialogs.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/view/tools/ArrayDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

using namespace Velmo;

namespace {

/// In feet; nothing if the user cancels. The proposal is in feet, and offered in round figures. A text that is no
/// length is refused with the reason, and the question comes again with that text to mend.
std::optional<double> AskForLength(QWidget* parent, const QString& title, const QString& label, double proposal) {
    QString text = QString::fromStdString(StringConversion::LinearValueToString(RoundDefaultLength(proposal), false));
    for (;;) {
        bool confirmed = false;
        text = Utils::GetTextInput(parent, title, label, QLineEdit::Normal, text, &confirmed);
        if (!confirmed)
            return std::nullopt;
        if (const auto [parsed, length] = StringConversion::StringToLinearValue(text.toStdString(), false); parsed)
            return length;
        UI::ShowError(QTr("\"%1\" is no length. Type a number, with its unit if it is not the sketch's.")
                          .arg(text.toHtmlEscaped())
                          .toStdString());
    }
}

std::optional<double> AskForOffset(QWidget* parent) {
    return AskForLength(parent, Tr("Enter Shell Offset Value"), Tr("Offset Distance:"), -1.0);
}

/// What this process copied last, as the system's clipboard offers it. The objects are written as text only when a
/// program asks for them, as another one does to paste them: the text of 100,000 boxes is some 120 MB.
class CopiedObjects final : public QMimeData {
public:
    QStringList formats() const override { return {kText}; }
    bool hasFormat(const QString& format) const override { return format == kText; }

protected:
    QVariant retrieveData(const QString& format, QVariant::Type) const override {
        return format == kText ? QVariant(QByteArray::fromStdString(Clipboard::WriteJSONString())) : QVariant();
    }

private:
    static inline const QString kText = QStringLiteral("text/plain");
};

bool CopySelection() {
    if (!Clipboard::CopySelection())
        return false;
    QGuiApplication::clipboard()->setMimeData(new CopiedObjects);
    return true;
}

bool TakeObjectsFromClipboard() {
    // While the clipboard holds what this process copied, the objects are at hand without their text.
    if (dynamic_cast<const CopiedObjects*>(QGuiApplication::clipboard()->mimeData()))
        return true;
    return Clipboard::SetJSONStringFromClipboard(QGuiApplication::clipboard()->text().toStdString());
}

} // namespace

void QtMainWindow::Copy() {
    CopySelection();
}

void QtMainWindow::Cut() {
    if (CopySelection())
        Edit::Delete();
}

void QtMainWindow::Paste() {
    if (TakeObjectsFromClipboard())
        Edit::Paste();
}

void QtMainWindow::PasteInPlace() {
    if (TakeObjectsFromClipboard())
        Edit::PasteInPlace();
}

void QtMainWindow::Array() {
    kShowTooltip.Broadcast({});
    ArrayDialog*& dialog = overlays->arrayDialog;
    if (!dialog)
        dialog = new ArrayDialog(this);
    if (dialog->exec() == QDialog::Accepted)
        ToolUI::CopyArray(static_cast<int>(dialog->GetNumberOfCopies()), dialog->IsTotalLength(),
                          dialog->IsGroupEachSolid(), dialog->IsRadial());
    Refresh();
}

void QtMainWindow::BlendFaceOrEdgesObjects() {
    if (const auto radius = AskForLength(this, Tr("Enter Fillet Radius Value"), Tr("Radius:"), 1.0))
        ToolUI::BlendFacesOrEdges(*radius);
}

void QtMainWindow::ShellBodyOrFacesObjects() {
    if (const auto distance = AskForOffset(this))
        ToolUI::ShellBodyOrFaces(*distance);
}

void QtMainWindow::OffsetBodyObjects() {
    if (const auto distance = AskForOffset(this))
        ToolUI::OffsetBody(*distance);
}
