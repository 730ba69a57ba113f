/*
 * Shows the core's notifications, questions and messages as widgets of the main window.
 * InstallNativeCallbacks hands the core the entry points. Notification requests may come from
 * other threads, so they are passed on as signals and the balloon is made or closed on the GUI
 * thread, whereas the two dialogs run directly in the call and block it until answered. A handle's
 * id ties a request to its balloon in the notification state, and that is how a later close finds
 * it.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "components/QtBalloonTip.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/mainwindow/NotificationState.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocumentFragment>

#include <atomic>

using namespace Velmo;

namespace {

constexpr int kBalloonTop = 10;

// Types without a case, Silent among them, get an empty title.
QString BalloonTitle(NotificationType type) {
    switch (type) {
    case NotificationType::Information: return Tr("Information");
    case NotificationType::Warning: return Tr("Warning");
    case NotificationType::Error: return Tr("Error");
    case NotificationType::Success: return Tr("Success");
    default: return {};
    }
}

/// A box for the core's questions and messages, which bring their own button labels.
class CoreMessageBox : public QMessageBox {
public:
    CoreMessageBox(QWidget* parent, const char* name, const I18nString& title, const I18nString& text)
        : QMessageBox(NoIcon, title, text, NoButton, parent) {
        setObjectName(name);
    }

    QPushButton* AddButton(const I18nString& label, ButtonRole role) {
        auto* button = new QPushButton(label);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::MinimumExpanding);
        // The refusing button is the one added with NoRole. Other roles get the object name by
        // which a style sheet can pick out the main button.
        if (role != NoRole)
            button->setObjectName("PrimaryActionButton");
        addButton(button, role);
        return button;
    }
};

bool RunConfirmationDialog(QWidget* parent, const std::string& title, const std::string& text,
                           const std::string& accept, const std::string& reject, const std::string& iconPath,
                           bool warning) {
    // With nobody to ask, the answer is yes, so callers go ahead as if the user had accepted.
    if (g_quietMode)
        return true;
    CoreMessageBox box(parent, "ConfirmationDialog", title, text);
    box.setIcon(warning ? QMessageBox::Warning : QMessageBox::Question);
    // Must follow setIcon, which would replace the custom picture with the standard one.
    if (!iconPath.empty())
        box.setIconPixmap(QPixmap(QString::fromStdString(iconPath)));
    QPushButton* acceptButton = box.AddButton(accept, QMessageBox::YesRole);
    box.AddButton(reject, QMessageBox::NoRole);
    box.setDefaultButton(acceptButton);
    box.exec();
    // Escape and the close button count as the reject button, since it is the single one with
    // NoRole, so they return false.
    return box.clickedButton() == acceptButton;
}

void RunMessageDialog(QWidget* parent, const std::string& title, const std::string& text, NotificationType type,
                      const std::string& button) {
    CoreMessageBox box(parent, "MessageDialog", title, text);
    box.AddButton(button, QMessageBox::AcceptRole);
    box.setIconPixmap(QPixmap(type == NotificationType::Warning ? ":/Images/MessageDialog/warning.png"
                                                                : ":/Images/MessageDialog/information.png"));
    box.exec();
}

/// A notification's text as one line of plain text: the balloon shows it as rich text, the status bar cannot.
QString StatusBarText(const std::string& text) {
    // Line breaks become tags first, so that text and markup take one path. "Saved\n<b>a.vmd</b>"
    // turns into "Saved<br><b>a.vmd</b>", then into two plain lines, and simplified() joins them
    // as "Saved a.vmd".
    QString shown = QString::fromStdString(text).replace('\n', "<br>");
    if (Qt::mightBeRichText(shown))
        shown = QTextDocumentFragment::fromHtml(shown).toPlainText();
    return shown.simplified();
}

} // namespace

// The callbacks hold a bare pointer to this window, so they must not be called after it is gone.
// The dialog callbacks drop the leading number that the core passes, and as they create widgets
// they have to be called on the GUI thread.
void QtMainWindow::InstallNativeCallbacks() {
    UI::SetNativeShowNotification(std::bind_front(&QtMainWindow::NativeShowNotification, this));
    UI::SetNativeCloseNotification(std::bind_front(&QtMainWindow::TriggerCloseNotification, this));
    UI::SetNativeShowConfirmationDialog(
        [this](std::uint64_t, const auto&... values) { return RunConfirmationDialog(this, values...); });
    UI::SetNativeShowMessageDialog([this](std::uint64_t, const auto&... values) { RunMessageDialog(this, values...); });
    UI::SetNativeShowSelectionToolbar(std::bind_front(&QtMainWindow::ShowFinishOperationTip, this));
    UI::SetNativeHideSelectionToolbar(std::bind_front(&QtMainWindow::HideSelectionToolbar, this));
    UI::SetNativeEnableSelectionToolbarButtons(std::bind_front(&QtMainWindow::EnableSelectionToolbarButtons, this));
}

NotificationHandle QtMainWindow::NativeShowNotification(const std::string& text, NotificationType type,
                                                        int milliseconds, UI::LinkCallback onLink) {
    // Atomic because callers on different threads may ask at the same time and still need distinct
    // ids. Counting starts at 1.
    static std::atomic<std::uint64_t> nextId = 1;
    auto handle = std::make_shared<NotificationHandleType>(NotificationHandleType{nextId++});
    // The caller gets its handle without waiting for the balloon, which may not exist yet when
    // this returns.
    emit SignalShowMTNotification(text, type, milliseconds, std::move(onLink), handle);
    return handle;
}

void QtMainWindow::ShowNotification(const std::string& text, NotificationType type, int milliseconds,
                                    UI::LinkCallback onLink, NotificationHandle handle) {
    // A silent notification leaves no balloon and no status text, though its caller holds a
    // handle; closing that handle finds nothing and does no harm.
    if (type != NotificationType::Silent)
        ShowNotificationOnParent(text, type, milliseconds, nullptr, std::move(onLink), std::move(handle));
}

NotificationHandle QtMainWindow::ShowNotificationOnParent(const std::string& text, NotificationType type,
                                                          int milliseconds, QWidget* parent, UI::LinkCallback onLink,
                                                          NotificationHandle handle) {
    // Zero stands for the default time, not for a balloon that vanishes at once.
    if (milliseconds == 0)
        milliseconds = UI::kDefaultNotificationTime;
    // The status bar shows plain text, in which a link could not be clicked, so notifications with
    // a link handler appear as a balloon alone.
    if (!onLink)
        statusBar()->showMessage(StatusBarText(text), milliseconds);

    // Runs when the balloon closes and drops its entry from the map. Notifications shown without a
    // handle were never entered.
    const auto forget = [this](const NotificationHandle& closed) {
        if (closed)
            notifications->balloons.erase(closed->id);
    };
    const QPointer<QWidget> balloon = CreateNotificationBalloon(central, type, BalloonTitle(type), text, milliseconds,
                                                                parent, std::move(onLink), handle, forget);
    // Without a handle there is no id to file the balloon under, so CloseNotification cannot reach
    // it. The QPointer turns null if the widget is destroyed first.
    if (handle)
        notifications->balloons[handle->id] = balloon;
    return handle;
}

QPointer<QWidget> QtMainWindow::CreateNotificationBalloon(QWidget* owner, NotificationType type, const QString& title,
                                                          const std::string& text, int milliseconds, QWidget* parent,
                                                          UI::LinkCallback onLink, NotificationHandle handle,
                                                          std::function<void(NotificationHandle)> onClosed) {
    QtBalloonTip::LinkHandler linkHandler;
    // The handler stays empty when there is no callback. Otherwise it passes the handle along, so
    // that the callback can close the balloon it came from.
    if (onLink)
        linkHandler = [onLink, handle](const QString& link) { onLink(link.toStdString(), handle); };
    const auto closedHandler = [onClosed, handle] {
        if (onClosed)
            onClosed(handle);
    };

    QWidget* host = parent ? parent : owner;
    // The type is cast straight to the balloon's kind, so the two enums must keep matching values.
    QWidget* balloon = QtBalloonTip::create(host, static_cast<QtBalloonTip::Kind>(type), title,
                                            QString::fromStdString(text).replace('\n', "<br>"), milliseconds,
                                            linkHandler, closedHandler);
    // Centred across the host and just below its top edge: a balloon 300 wide in a host 1000 wide
    // is placed at x = 350.
    balloon->move((host->width() - balloon->width()) / 2, kBalloonTop);
    return balloon;
}

// Takes the same route through a signal as showing does, so a close sent right after a show from
// the same thread is handled after it.
void QtMainWindow::TriggerCloseNotification(NotificationHandle handle) {
    emit SignalCloseNotification(std::move(handle));
}

void QtMainWindow::CloseNotification(NotificationHandle handle) {
    if (!handle)
        return;
    // The entry leaves the map before the balloon is closed, because closing may call the forget
    // handler, which erases the same id and then finds nothing. The second test skips a balloon
    // that has already been destroyed.
    if (const auto entry = notifications->balloons.extract(handle->id); entry && entry.mapped())
        entry.mapped()->close();
}

// In quiet mode it returns at once, so the model checks and other callers run through without
// waiting for a click.
void QtMainWindow::ShowMessageBox(int kind, const QString& title, const QString& text) {
    if (g_quietMode)
        return;
    switch (kind) {
    case kInformationBox: QMessageBoxEx::Information(this, title, text); break;
    case kWarningBox: QMessageBoxEx::Warning(this, title, text); break;
    case kCriticalBox: QMessageBoxEx::Critical(this, title, text); break;
    case kQuestionBox: QMessageBoxEx::Question(this, title, text); break;
    }
}

void QtMainWindow::ShowDownloadProgress(uint64_t value, uint64_t maximum) {
    // A reference to the stored pointer, so that the dialog made on the first call is kept and
    // reused for later downloads.
    QProgressDialog*& dialog = notifications->downloadProgress;
    if (!dialog) {
        // The null string for the button text leaves out the cancel button.
        dialog = new QProgressDialog(Tr("Download progress"), QString(), 0, 100, this);
        dialog->setWindowModality(Qt::WindowModal);
    }
    // Reaching the maximum hides the dialog but does not delete it. A call with 0 of 0 keeps it
    // hidden as well.
    dialog->setVisible(value < maximum);
    dialog->setMaximum(static_cast<int>(maximum));
    // A value past the maximum is clamped, so 120 of 100 is shown as 100.
    dialog->setValue(static_cast<int>(std::min(value, maximum)));
}
