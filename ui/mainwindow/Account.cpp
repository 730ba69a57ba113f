/*
 * Runs the main window's commands that need a signed-in user, and handles signing in and out and
 * the account flyout. RunWithSignIn warns if the provider does not answer, then runs the action at
 * once or hands it to SignInAndRun, after a question if one is wanted.
 */
#include "core/tarsis/Tarsis.h"
#include "syndral/Request.h"
#include "ui/account/SignInManager.h"
#include "ui/account/UserInfoWidget.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowControls.h"

#include <QCursor>
#include <QToolBar>
#include <QToolButton>

namespace {

/// Whether the sign-in provider answers; the cloud commands warn, and go on, when it does not.
bool InternetConnectivity() {
    const std::optional<std::string> accounts = Velmo::Services::GetAddress(Velmo::Services::Service::Accounts);
    std::string ignored;
    web::utils::RequestOptions options;
    options.timeout = std::chrono::seconds(5);
    // An unknown address counts as no connection, and testing it first keeps the empty optional
    // from being dereferenced.
    return accounts &&
           web::utils::request(web::utils::kGet, *accounts + "/.well-known/openid-configuration", {}, ignored, options);
}

} // namespace

void QtMainWindow::RunWithSignIn(std::function<void()> action, bool askToSignIn) {
    if (!InternetConnectivity()) {
        const auto message = Velmo::Tarsis::UI::ConstructMessage(Velmo::Tarsis::ErrorCode::NoConnection);
        Velmo::UI::ShowNotification(message.text, static_cast<Velmo::NotificationType>(message.type),
                                    message.durationMs);
    }
    if (SignInManager::Instance()->IsLoggedIn())
        return action();
    if (!askToSignIn)
        return SignInAndRun(action);
    // The action is captured by copy, so it stays valid if the answer comes after this function
    // has returned.
    Velmo::UI::ShowConfirmationDialog(Tr("Sign In"),
                                      Tr("You need to be signed in to your Quorva account to use this feature."),
                                      Tr("Sign In"), Tr("Cancel"), [this, action] { SignInAndRun(action); });
}

void QtMainWindow::SignInAndRun(const std::function<void()>& action) {
    SignInManager* manager = SignInManager::Instance();
    // Checked again, as the user may have signed in while the question was open.
    if (!manager->IsLoggedIn())
        manager->Login(effectiveWinId());
    // Runs the action only if the sign-in is complete when Login returns; otherwise the action is
    // dropped without a message.
    if (manager->IsLoggedIn())
        action();
}

void QtMainWindow::ToggleSignInOut() {
    SignInManager* manager = SignInManager::Instance();
    if (manager->IsLoggedIn())
        manager->Logout();
    else
        manager->Login(effectiveWinId());
}

UserInfoWidget* QtMainWindow::GetUserInfoWidget() {
    // Made on first use and owned by the window as its parent.
    if (!userInfoWidget)
        userInfoWidget = new UserInfoWidget(this);
    return userInfoWidget;
}

void QtMainWindow::ShowAccountFlyout() {
    // The account button of the toolbar under the cursor; the action sits on every toolbar that shows it.
    QWidget* anchor = nullptr;
    // The first visible button is the fallback, and a later one replaces it only if the cursor is
    // over it. If no toolbar shows the action, anchor stays null.
    for (QToolBar* toolbar : findChildren<QToolBar*>())
        if (QWidget* button = toolbar->widgetForAction(controls->account);
            button && button->isVisible() &&
            (!anchor || button->rect().contains(button->mapFromGlobal(QCursor::pos()))))
            anchor = button;
    GetUserInfoWidget()->PopupUnder(anchor);
}
