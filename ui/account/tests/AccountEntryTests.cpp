/*
 * Checks, on a main window with nobody signed in, that a command needing an account does not run
 * before a sign-in, and that the account button toggles the flyout.
 */
#include "ui/account/SignInManager.h"
#include "ui/account/UserInfoWidget.h"
#include "ui/mainwindow/QtMainWindow.h"

#include "testing/WindowFixture.h"

#include <QLabel>

namespace {

class AccountEntry : public WindowFixture {};

} // namespace

TEST_F(AccountEntry, CloudCommandsAskSignedOutUsersToSignInFirst) {
    QtMainWindow* window = GetMainWindow();
    ASSERT_FALSE(SignInManager::Instance()->IsLoggedIn());
    // Shared by the three calls below, so one check at the end covers them all.
    int runs = 0;

    ExpectQuestion("You need to be signed in", "Cancel");
    window->RunWithSignIn([&runs] { ++runs; }, true);

    // Without a provider to sign in at, the sign-in says so and the command does not run.
    ExpectQuestion("You need to be signed in", "Sign In");
    window->RunWithSignIn([&runs] { ++runs; }, true);
    window->RunWithSignIn([&runs] { ++runs; }, false);
    EXPECT_EQ(runs, 0);
}

TEST_F(AccountEntry, TheAccountButtonOpensAndClosesTheFlyout) {
    QtMainWindow* window = GetMainWindow();
    window->ShowAccountFlyout();
    UserInfoWidget* flyout = window->GetUserInfoWidget();
    EXPECT_TRUE(flyout->isVisible());
    EXPECT_EQ(flyout->findChild<QLabel*>("NameHeading")->text(), "Not Logged In");
    window->ShowAccountFlyout();
    EXPECT_FALSE(flyout->isVisible());
    // Opening again shows that closing left nothing behind that would make the next call hide it.
    window->ShowAccountFlyout();
    EXPECT_TRUE(flyout->isVisible());
}
