/*
 * Opens the sun and shadows flyout and the location dialog. The dialog runs through a registered
 * command: Location() runs it if the command can be found, and otherwise warns the user and lets a
 * timer call RetryLocation once a second until the command turns up or the limit is passed. Both
 * ways go through RunWithSignInIfConfigured.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/commands/Commands.h"
#include "core/commands/ShortcutSettings.h"
#include "core/system/Services.h"
#include "ui/common/WebPages.h"
#include "ui/mainwindow/SiteState.h"
#include "ui/view/sun/SunAndShadowsWidget.h"

using namespace Velmo;

namespace {

constexpr char kShowLocationDialog[] = "LocationDialog.ShowDialog";
constexpr int kRetryLimit = 9;
constexpr int kDialogMissingEvent = 100, kGaveUpEvent = 101, kDialogCameEvent = 102;

} // namespace

void QtMainWindow::ShowSunAndShadows(QToolButton* button) {
    if (!site->sunFlyout)
        site->sunFlyout = new SunAndShadowsWidget(this);
    site->sunFlyout->ShowFlyout(button);
}

void QtMainWindow::RegisterLocationDialog() {
    Commands::Register(kShowLocationDialog, [this] {
        // Queued, so the dialog opens from the event loop after the command itself has returned.
        QMetaObject::invokeMethod(
            this, [this] { UseWebPages([this](const WebPages& pages) { pages.RunLocationDialog(this, {}); }); },
            Qt::QueuedConnection);
    });
}

void QtMainWindow::RunLocationDialogCommand() {
    Commands::DoCommand(kShowLocationDialog);
}

void QtMainWindow::Location() {
    if (ShortcutSettings::CommandForShortcutExists(kShowLocationDialog))
        return RunWithSignInIfConfigured(RunLocationDialogCommand);

    constexpr int kWarningMilliseconds = 10000;
    Statistics::Log(kDialogMissingEvent);
    UI::ShowNotification(Tr("Something went wrong getting data for the Location dialog. \nTry again in a few moments, "
                            "or check your internet connection."),
                         NotificationType::Warning, kWarningMilliseconds);
    site->locationRetryCount = 0;
    site->locationRetry.start(std::chrono::seconds(1), [this] {
        // The queued call brings the retry to the window's thread, whichever thread the timer
        // calls from.
        QMetaObject::invokeMethod(this, &QtMainWindow::RetryLocation, Qt::QueuedConnection);
    });
}

void QtMainWindow::RetryLocation() {
    // A call queued before the timer was stopped can still arrive; without this check it could
    // open the dialog a second time.
    if (!site->locationRetry.isRunning())
        return;
    // The old count is compared: the first ten ticks see 0 to 9 and look for the command, and the
    // eleventh sees 10 and gives up.
    if (site->locationRetryCount++ > kRetryLimit) {
        site->locationRetry.stop();
        Statistics::Log(kGaveUpEvent);
    } else if (ShortcutSettings::CommandForShortcutExists(kShowLocationDialog)) {
        site->locationRetry.stop();
        Statistics::Log(kDialogCameEvent);
        RunWithSignInIfConfigured(RunLocationDialogCommand);
    }
}

void QtMainWindow::RunWithSignInIfConfigured(std::function<void()> action) {
    // Without an account service the location and analysis work on this machine alone, and nothing asks to sign in.
    if (Services::GetAddress(Services::Service::Accounts))
        RunWithSignIn(std::move(action), true);
    else
        action();
}
