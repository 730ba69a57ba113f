/*
 * Tests the render panel where the application window keeps it, in the Render dock, with a real
 * sign-in in place of a flag. The fixture starts a mock account server and a scripted price server
 * and stores their addresses in the settings. One test signs in through the panel's button,
 * follows the user's name into the price request and signs out again. The other opens the dock and
 * checks that the settings fit into it.
 */
#include "testing/OAuthMockServer.h"
#include "testing/WindowFixture.h"
#include "ui/account/SignInManager.h"
#include "ui/account/tests/SignInFixtures.h"
#include "ui/cloudservices/CloudCreditWidget.h"
#include "ui/cloudservices/RenderPanel.h"
#include "ui/cloudservices/RenderSettingWidget.h"
#include "ui/cloudservices/tests/ScriptedServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

class RenderPanelInTheWindow : public WindowFixture {
protected:
    // The servers are members and so already run when this body starts, which is why their
    // addresses can be stored here.
    RenderPanelInTheWindow() {
        QSettings settings;
        settings.setValue("Services/Accounts", QString::fromStdString(provider.GetUrl()));
        settings.setValue("Services/AccountsKey", "velmo-tests");
        settings.setValue("Services/Rendering", QString::fromStdString(service.GetUrl()));
    }

    // The sign-in manager is shared by the whole process, so a login left behind would carry over
    // into the next test. The servers outlive this body and can still answer the logout.
    ~RenderPanelInTheWindow() override {
        if (SignInManager::Instance()->IsLoggedIn())
            SignInManager::Instance()->Logout();
    }

    OAuthMockServer provider;
    SignInBrowser browser;
    ScriptedServer service{[](const std::string& line, int) {
        // The 404 is wrapped because both branches need the type that JsonReply returns.
        return line == "POST /render/price" ? JsonReply("{\"price\": 30, \"quota\": 100}")
                                            : std::optional(LoopbackServer::Reply{404});
    }};
};

} // namespace

TEST_F(RenderPanelInTheWindow, TheCreditsSignInAndOutThroughTheWindow) {
    // The window's own panel, in its Render dock.
    auto* dock = window->findChild<QDockWidget*>("RenderDock");
    ASSERT_TRUE(dock && dynamic_cast<RenderPanel*>(dock->widget()));
    RenderPanel& panel = dynamic_cast<RenderPanel&>(*dock->widget());
    panel.findChild<QPushButton*>("loginButton")->click();
    // The labels are looked up anew at each poll, because a sign-in change rebuilds the panel and
    // deletes the old ones.
    ASSERT_TRUE(WaitFor([&] {
        const auto* info = panel.findChild<QLabel*>("loginInfo");
        return info && info->isVisibleTo(&panel) && panel.findChild<QLabel*>("loginInfo")->text().contains("Ada");
    }));
    // Names are shown as they are, and the job carries the user that the window passed on.
    EXPECT_EQ(panel.findChild<QLabel*>("loginInfo")->text(), "Signed in as Ada Byron <King>");
    ASSERT_TRUE(WaitFor([&] { return service.Count("POST /render/price") == 1; }));
    const json job = service.JsonBodies("POST /render/price").at(0);
    EXPECT_EQ(job["UserInfo"]["UserName"], "Ada Byron <King>");
    EXPECT_EQ(job["UserInfo"]["UserID"], SignInManager::Instance()->GetUserId());
    // Without this, two empty ids would satisfy the comparison above.
    EXPECT_FALSE(SignInManager::Instance()->GetUserId().empty());

    // Emits the signal that a click on the link would send. The rebuild waits for the event loop,
    // so the labels in this list outlive the loop.
    for (QLabel* label : panel.GetCreditWidget()->findChildren<QLabel*>()) {
        if (label->text().contains("#logout"))
            emit label->linkActivated("#logout");
    }
    EXPECT_FALSE(SignInManager::Instance()->IsLoggedIn());
    ASSERT_TRUE(WaitFor([&] { return panel.findChild<QPushButton*>("loginButton")->isVisibleTo(&panel); }));
    // Still the one request from the sign-in: signing out asks for no price.
    EXPECT_EQ(service.Count("POST /render/price"), 1);
}

TEST_F(RenderPanelInTheWindow, TheSettingsShowWholeInTheDockAsItOpens) {
    auto* dock = window->findChild<QDockWidget*>("RenderDock");
    ASSERT_TRUE(dock && dynamic_cast<RenderPanel*>(dock->widget()));
    ASSERT_FALSE(dock->isVisible());
    dock->toggleViewAction()->trigger();
    const RenderSettingWidget& settings = *dynamic_cast<RenderPanel&>(*dock->widget()).GetSettingWidget();
    // Returns names and not a flag, so that a failure tells which controls are narrower than their
    // size hint.
    const auto squeezed = [&] {
        std::string names;
        for (const QWidget* control :
             settings.findChildren<QWidget*>(QRegularExpression("(Combo|Spin|Check)$"), Qt::FindDirectChildrenOnly))
            if (control->width() < control->sizeHint().width())
                names += control->objectName().toStdString() + " ";
        return names;
    };
    // The dock comes to the front of its tabs a moment after it opens.
    ASSERT_TRUE(WaitFor([&] { return !settings.visibleRegion().isEmpty(); }));
    EXPECT_EQ(squeezed(), "");

    // The aspect ratio sits below the width and the height that it ties together.
    const auto* height = settings.findChild<QWidget*>("heightSpin");
    const auto* ratio = settings.findChild<QWidget*>("ratioCombo");
    ASSERT_TRUE(height && ratio);
    // A QRect's bottom is its last row: a box at 100 that is 20 high ends at 119, so a ratio box
    // starting at 120 passes.
    EXPECT_GT(ratio->geometry().top(), height->geometry().bottom());
}
