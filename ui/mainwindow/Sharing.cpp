/*
 * Runs the window's side of a collaboration session: starting, stopping, joining and inviting, and
 * the docks, actions and status label that follow the connection. User commands go through
 * RunSharingCommand, which asks for a sign-in when an account service is configured. Connection
 * messages arrive through the listener and end in OnCollabConnected or OnCollabDisconnected. The
 * shared state's connected flag decides whether the start command opens a dialog or disconnects,
 * and its link feeds the invitation.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/ardel/Ardel.h"
#include "core/autosave/AutoSave.h"
#include "core/collaboration/Collaboration.h"
#include "core/collaboration/SessionLink.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/system/Services.h"
#include "ui/account/SignInManager.h"
#include "ui/collaboration/ChatWidget.h"
#include "ui/collaboration/StartCollaborationDialog.h"
#include "ui/collaboration/UserAwarenessView.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/common/WaitCursor.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/SharingState.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

#include <array>

using namespace Velmo;

namespace {

constexpr int kDialogWidth = 650;
constexpr int kNotificationTime = 8000;

/// The messages of the disconnection reasons, by the reason's low three bits.
const std::array<std::string, 8>& ReasonMessages() {
    // Built at the first call, so the texts are translated then and not during static
    // initialisation. The first is empty because reason 0 means connected, and
    // OnCollabConnectionChange returns before it looks up a message.
    static const std::array<std::string, 8> messages = {
        "",
        Tr("The server disconnected you from the session."),
        Tr("You have been disconnected from the session."),
        Tr("The connection was lost due to a network error."),
        Tr("The sharing host ended the session."),
        Tr("The sharing host removed you from the session."),
        Tr("The session ID you provided was invalid."),
        Tr("The connection was not established due to a network error."),
    };
    return messages;
}

QInputDialog* LinkDialog(QWidget* parent, const QString& title, const QString& label, const QString& text,
                         const QString& okText) {
    // The caller shows the dialog and deletes it; the parent would otherwise keep it until the
    // window itself goes.
    auto* dialog = new QInputDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(title);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(label);
    dialog->setTextValue(text);
    dialog->setOkButtonText(okText);
    dialog->setCancelButtonText(QTr("Cancel"));
    // Only the width is forced, to give long links room; the height stays as Qt set it.
    dialog->resize(kDialogWidth, dialog->height());
    dialog->setModal(true);
    return dialog;
}

bool IsQuiet() {
    return QSettings().value(kQuietModeKey).toBool();
}

/// The others see the signed-in user by name.
void TakeUpSignedInUser() {
    const SignInManager* manager = SignInManager::Instance();
    // Does nothing when no one is signed in, which leaves the local user as it was.
    if (manager->IsLoggedIn())
        Collaboration::SetLocalUser(manager->GetUserId(), manager->GetUserFirstName(), manager->GetUserLastName());
}

} // namespace

void QtMainWindow::SubscribeToSharingMessages() {
    sharing->listener.On(kCollabConnectionChange, [this](std::size_t reason) {
        // The pointer is null except while the start dialog is open, so these handlers test it
        // each time.
        if (sharing->dialog)
            sharing->dialog->UpdateConnectionState();
        OnCollabConnectionChange(reason);
        // Done for a new connection as well as a lost one, so no selection from an earlier session
        // stays marked.
        Collaboration::ClearAllRemoteUserSelections();
    });
    sharing->listener.On(kCollabSessionInit, [this] {
        if (sharing->dialog)
            sharing->dialog->UpdateConnectionState();
    });
    // A joining guest's model, as it arrives.
    sharing->listener.On(kCollaborationLoadProgressUpdated, [this](double progress) {
        // Turns a fraction into whole steps out of 1000: 0.25 becomes 250 of 1000.
        ShowDownloadProgress(static_cast<std::uint64_t>(progress * 1000.0), 1000);
    });
    sharing->listener.On(kCollaborationInitProgressUpdated, [this](double progress) {
        if (sharing->dialog)
            sharing->dialog->ShowLoadProgress(progress);
    });
}

void QtMainWindow::RunSharingCommand(const std::function<void()>& action) {
    // Without an account service there is no one to sign in to, and the others see the login name.
    if (!Services::GetAddress(Services::Service::Accounts))
        return action();
    // The action is captured by value, so it stays valid even if it runs after this method has
    // returned.
    RunWithSignIn(
        [action] {
            TakeUpSignedInUser();
            action();
        },
        true);
}

void QtMainWindow::StartStopSharing() {
    RunSharingCommand([this] { StartOrStopSharingSession(); });
}

void QtMainWindow::StartOrStopSharingSession() {
    if (!sharing->connected) {
        // Deleting a null pointer does nothing, so this matters only if an earlier dialog is still
        // there.
        delete sharing->dialog;
        auto* dialog = new StartCollaborationDialog(this);
        // Stored before exec(), whose event loop delivers the connection and progress messages
        // that update this dialog.
        sharing->dialog = dialog;
        // Escape and the window's close button end the dialog as Close does: a started session keeps its link.
        dialog->exec();
        // Read before the dialog is deleted. An empty link leaves the earlier one in place.
        if (!dialog->GetLink().isEmpty())
            sharing->sessionLink = dialog->GetLink().toStdString();
        delete dialog;
        return;
    }
    Utils::WaitCursor cursor;
    // Disconnect returns true on success, so a failure leaves the flag set and the session still
    // counts as running.
    sharing->connected = !Collaboration::Disconnect();
    // The pointer goes back to normal before a message box that waits for the user; JoinSharing's
    // error boxes do the same.
    cursor.Restore();
    if (sharing->connected) {
        if (!IsQuiet())
            QMessageBoxEx::Critical(this, QTr("Error"), QTr("Could not disconnect from sharing session"),
                                    QMessageBox::Ok);
    } else {
        OnCollabDisconnected();
    }
}

void QtMainWindow::JoinSharing() {
    RunSharingCommand([this] { JoinSharingAsGuest(); });
}

void QtMainWindow::JoinSharingAsGuest() {
    // The join dialog runs from the confirm callback, so cancelling here leaves the sketch
    // untouched.
    if (Model::IsModified())
        UI::ShowConfirmationDialog(
            Tr("Joining As Guest"),
            Tr("You have unsaved changes.\nIf you continue joining a sharing session as "
               "a guest, your changes will be lost."),
            Tr("Confirm and discard"), Tr("Cancel"), [this] { ShowJoinSessionDialog(); }, {}, "", true);
    else
        ShowJoinSessionDialog();
}

void QtMainWindow::InviteSharing() {
    RunSharingCommand([this] { ShowInviteDialog(); });
}

void QtMainWindow::ShowJoinSessionDialog() {
    if (Ardel::IsEditingLink()) {
        if (!ConfirmJoinDisconnectsArdel())
            return;
        StopArdelLink();
    }
    // From here on the old sketch is gone, whatever the dialog below returns. Every question that
    // may still keep it, such as the one about the Ardel link, has to come earlier.
    AutoSave::Cleanup(true);
    NewFile(true);
    // A guarded pointer, because the dialog can be destroyed with its parent while exec() runs its
    // event loop. The text is then empty and the delete does nothing.
    QPointer<QInputDialog> dialog = LinkDialog(this, QTr("Join Session"), QTr("Enter session ID or link:"),
                                               GetWindowSettings().lastSessionLink, QTr("OK"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString text = dialog ? dialog->textValue().trimmed() : QString();
    delete dialog;
    if (!accepted || text.isEmpty())
        return;

    Utils::WaitCursor cursor;
    // Leaves a running session first; the flag stays set only if disconnecting failed.
    if (sharing->connected) {
        sharing->connected = !Collaboration::Disconnect();
        if (sharing->connected)
            UI::ShowNotification(Tr("Could not disconnect from sharing session"), NotificationType::Error,
                                 kNotificationTime);
    }
    // Compatibility is looked at only once the server was reachable, so a network failure is not
    // reported as an outdated program.
    const auto [reachable, compatible] = Collaboration::IsClientCompatibleWithCollaborationServer(text.toStdString());
    if (!reachable) {
        cursor.Restore();
        QMessageBoxEx::Critical(this, QTr("Error"), QTr("Could not connect to Collaboration server"), QMessageBox::Ok);
    } else if (!compatible) {
        cursor.Restore();
        QMessageBoxEx::Critical(this, QTr("Error"),
                                QTr("Your Velmo version is too old and is no longer compatible with Collaboration."),
                                QMessageBox::Ok);
    } else if ((sharing->connected = Collaboration::Connect(text.toStdString()))) {
        // The connect result was stored in the flag by the condition above. The text is kept as
        // typed, a link or a bare id, and ShowInviteDialog completes it when needed.
        sharing->sessionLink = text.toStdString();
        // Also in the window's settings, which it writes when it closes.
        GetWindowSettings().lastSessionLink = text;
        QSettings().setValue(kLastSessionLinkKey, text);
    } else {
        UI::ShowNotification(Tr("Could not connect to sharing session"), NotificationType::Error, kNotificationTime);
    }
}

void QtMainWindow::ShowInviteDialog() {
    namespace Link = Collaboration::SessionLink;
    // Falls back on the session id when no link is stored, so the result is empty only if both are
    // unknown.
    std::string link = sharing->sessionLink.empty() ? Collaboration::GetSessionId() : sharing->sessionLink;
    // A guest who joined by the bare id is given the whole link to pass on.
    const std::string id = Collaboration::GetSessionId();
    // A link that already carries a session parameter is left alone. For a bare id the pattern
    // finds nothing, and the link is built from the server type read out of the text and the
    // current id.
    if (!link.empty() && !id.empty() && Link::ExtractParameter(link, Link::kSessionPattern).empty())
        link = Link::Build(Link::GetServerType(link), id);
    if (link.empty()) {
        // Quiet mode drops the message box, but the method still ends here.
        if (!IsQuiet())
            QMessageBoxEx::Information(this, QTr("Error"), QTr("Sharing session ID is unknown"), QMessageBox::Ok);
        return;
    }
    QPointer<QInputDialog> dialog = LinkDialog(this, QTr("Invite to Collaboration"), QTr("Current session link:"),
                                               QString::fromStdString(link), QTr("OK + Copy to Clipboard"));
    // Copies the link itself and not the dialog's text, so edits made in the field have no effect.
    if (dialog->exec() == QDialog::Accepted)
        QApplication::clipboard()->setText(QString::fromStdString(link));
    delete dialog;
}

void QtMainWindow::OnCollabConnectionChange(std::size_t reason) {
    sharing->connected = reason == 0;
    if (reason == 0)
        return OnCollabConnected();
    OnCollabDisconnected();
    // A guest's sketch came from the host and is cleared with the session, while the owner keeps
    // the sketch.
    if (!Collaboration::IsSessionOwner())
        NewFile(true);
    // True for reasons 3 and 7, the two network errors: 3 - 3 is 0, and 7 - 3 is 4, whose only bit
    // is masked out. Reason 4 leaves 1, and reasons 1 and 2 wrap round to huge values, so these
    // count as information.
    const bool isError = ((reason - 3) & ~std::size_t{4}) == 0;
    // The mask keeps the index within the eight messages, whatever the reason's higher bits are.
    UI::ShowNotification(ReasonMessages()[reason & 7],
                         isError ? NotificationType::Error : NotificationType::Information, kNotificationTime);
}

void QtMainWindow::CreateChatDock() {
    // Makes a dock on first use and afterwards only shows it again, since disconnecting hides
    // docks without deleting them.
    const auto make = [this](QPointer<QDockWidget>& dock, const QString& title, const char* name, auto create) {
        if (!dock) {
            dock = new QDockWidget(title, this);
            // QMainWindow identifies docks by object name when it saves and restores a layout, so
            // these names must stay the same.
            dock->setObjectName(name);
            dock->setWidget(create(dock.data()));
            // Beside the panels rather than behind them, so that the chat stays in sight while one works.
            AddDock(Qt::RightDockWidgetArea, dock, false);
        }
        dock->show();
    };
    make(sharing->usersDock, QTr("Users"), "UserAwareness",
         [](QWidget* parent) { return new UserAwarenessView(parent); });
    make(sharing->chatDock, QTr("Chat"), "ChatDock", [](QWidget* parent) { return new ChatWidget(parent); });
    // Refreshed at every connection, because the view may be left over from an earlier session.
    if (auto* users = dynamic_cast<UserAwarenessView*>(sharing->usersDock->widget()))
        users->UpdateUserList();
}

void QtMainWindow::OnCollabConnected() {
    CreateChatDock();
    // Stays in the status bar from the first session on.
    if (!sharing->statusLabel) {
        sharing->statusLabel = new QLabel(statusBar());
        sharing->statusLabel->setObjectName("CollaborationStatus");
        statusBar()->addPermanentWidget(sharing->statusLabel);
    }
    sharing->statusLabel->setText(QTr("Connected"));
    controls->Action(UICommand::kCollaborationStart)->setText(QTr("Stop sharing"));
    for (QToolButton* button : controls->shareButtons)
        button->setIcon(QIcon(":/Images/Share/button_share_activated@2x.png"));
    controls->Action(UICommand::kCollaborationInvite)->setEnabled(true);
    controls->Action(UICommand::kCollaborationJoin)->setEnabled(false);
    // A guest has these file actions switched off for the length of the session;
    // OnCollabDisconnected switches them on again for everyone.
    controls->fileMenu->SetActionsEnabled(Collaboration::IsSessionOwner());
}

// Reached both from the stop command and from the connection message. It sets fixed states and
// toggles nothing, so running twice for one disconnection has the same result as running once.
void QtMainWindow::OnCollabDisconnected() {
    for (QDockWidget* dock : {sharing->chatDock.data(), sharing->usersDock.data()})
        if (dock)
            dock->hide();
    if (sharing->dialog)
        sharing->dialog->UpdateConnectionState();
    controls->Action(UICommand::kCollaborationStart)->setText(QTr("Start sharing session"));
    for (QToolButton* button : controls->shareButtons)
        button->setIcon(QIcon(":/Images/Share/button_share@2x.png"));
    controls->Action(UICommand::kCollaborationInvite)->setEnabled(false);
    controls->Action(UICommand::kCollaborationJoin)->setEnabled(true);
    if (sharing->statusLabel)
        sharing->statusLabel->setText(QTr("Disconnected"));
    controls->fileMenu->SetActionsEnabled(true);
}
