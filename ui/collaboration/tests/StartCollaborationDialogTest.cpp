/*
 * Drives the dialog through its buttons, as a user would, both without a server and against a real
 * relay process on this machine. Clicks that must happen inside exec() are queued beforehand with
 * a zero timer, and a polling timer answers the message boxes. The helpers point the collaboration
 * setting at a local port before a dialog starts its session.
 */
#include "ui/collaboration/StartCollaborationDialog.h"
#include "core/collaboration/Collaboration.h"
#include "core/collaboration/SessionLink.h"
#include "testing/CoreFixture.h"
#include "testing/TestApplication.h"
#include "ui/common/WaitingSpinner.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

using namespace Velmo;
namespace Link = Velmo::Collaboration::SessionLink;

namespace {

constexpr std::chrono::seconds kTimeout(20);

/// The relay, on a free port, as the address of every collaboration server.
class Relay {
public:
    // Port 0 lets the system choose. The relay's first line ends with the port, so a last word of
    // "40123" gives 40123. The wait also stops when the process is not running, so a failed start
    // does not use up the whole timeout; `port` is then 0, which the test asserts against.
    Relay() {
        process.start(QCoreApplication::applicationDirPath() + "/velmo-relay", {"--port", "0"});
        if (WaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, kTimeout))
            port = QString::fromUtf8(process.readLine()).trimmed().section(' ', -1).toUInt();
        QSettings().setValue("Services/Collaboration", QString("http://127.0.0.1:%1").arg(port));
    }
    ~Relay() {
        process.kill();
        // Waits for the process to be gone before its QProcess is destroyed.
        process.waitForFinished();
    }

    uint port = 0;

private:
    QProcess process;
};

/// Answers each message box that opens with OK and keeps its text.
class BoxAnswerer {
public:
    // Polls every 10 ms. This works while a box is open because a modal box runs an event loop of
    // its own, which keeps timers going.
    BoxAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told << box->windowTitle() + ": " + box->text();
                box->accept();
            }
        });
        timer.start(10);
    }

    QStringList told;

private:
    QTimer timer;
};

// Matches the exact text shown, and returns null when no button has it.
QPushButton* Button(StartCollaborationDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

using StartCollaborationDialogTest = CoreFixture;

TEST_F(StartCollaborationDialogTest, CloseBeforeStartingEndsAcceptedWithoutALink) {
    StartCollaborationDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Start Sharing Session");
    // Runs as soon as exec() handles events; a direct click would come before the dialog is open.
    QTimer::singleShot(0, [&] { Button(dialog, "Close")->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetLink().isEmpty());
}

TEST_F(StartCollaborationDialogTest, TheSpinnerTurnsWhileTheModelLoadsUntilTheConnectionIsReported) {
    StartCollaborationDialog dialog(nullptr);
    auto* spinner = dialog.findChild<WaitingSpinner*>();
    ASSERT_TRUE(spinner);
    dialog.ShowLoadProgress(1.0);
    EXPECT_FALSE(spinner->IsSpinning());
    dialog.ShowLoadProgress(0.25);
    // A second progress report must leave the running spinner as it is.
    dialog.ShowLoadProgress(0.5);
    EXPECT_TRUE(spinner->IsSpinning());
    // Not connected: the copy button stays off and Start Session on.
    dialog.UpdateConnectionState();
    EXPECT_FALSE(spinner->IsSpinning());
    EXPECT_FALSE(Button(dialog, "Copy link to Clipboard")->isEnabled());
    EXPECT_TRUE(Button(dialog, "Start Session")->isEnabled());
}

TEST_F(StartCollaborationDialogTest, AServerThatDoesNotAnswerIsToldAndEndsTheDialog) {
    // A port that was free a moment ago and that nothing listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QSettings().setValue("Services/Collaboration", QString("http://127.0.0.1:%1").arg(port));

    StartCollaborationDialog dialog(nullptr);
    // Without it the error box would stay open and the click would never return.
    BoxAnswerer answerer;
    QTimer::singleShot(0, [&] { Button(dialog, "Start Session")->click(); });
    // The dialog closes itself with accept() after the error, so the result is the same as for
    // Close.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(answerer.told, QStringList{"Error: Could not connect to Collaboration server"});
    EXPECT_TRUE(dialog.GetLink().isEmpty());
    EXPECT_FALSE(Collaboration::IsConnected());
}

TEST_F(StartCollaborationDialogTest, AStartedSessionPutsItsIdIntoTheLinkThatIsCopied) {
    Relay relay;
    ASSERT_NE(relay.port, 0u) << "the relay did not start";
    Collaboration::SetLocalUser("ann", "Ann", "Lee");
    StartCollaborationDialog dialog(nullptr);
    // Needed although exec() is not used: after connecting, the start handler returns early when
    // the dialog is not visible, and the link would stay empty.
    dialog.show();
    QPushButton* start = Button(dialog, "Start Session");
    QPushButton* copy = Button(dialog, "Copy link to Clipboard");
    ASSERT_TRUE(start && copy);
    EXPECT_FALSE(copy->isEnabled());

    // The handler waits for the connection and the id while handling events itself, so both can be
    // checked as soon as click() returns.
    start->click();
    ASSERT_TRUE(Collaboration::IsConnected());
    const std::string id = Collaboration::GetSessionId();
    ASSERT_EQ(id.size(), 8u);
    // Without developer mode the session is on the production server.
    EXPECT_EQ(dialog.GetLink().toStdString(), Link::Build("public", id));
    // Disabled by the click itself, as UpdateConnectionState has not run yet.
    EXPECT_FALSE(start->isEnabled());

    // What the window does when the core reports the connection.
    dialog.UpdateConnectionState();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(copy->isDefault());
    EXPECT_FALSE(start->isEnabled());
    // Emptied so that the text found afterwards can only come from the copy button.
    QApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), dialog.GetLink());

    // The relay was declared first and is destroyed last, so it is still running while the session
    // ends.
    Collaboration::Disconnect();
    EXPECT_TRUE(WaitFor([] { return !Collaboration::IsConnected(); }, kTimeout));
}
