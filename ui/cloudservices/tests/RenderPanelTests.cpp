/*
 * Drives the render panel, its settings, its credit display and the render dialog against a
 * loopback server that quotes prices. The fixture gives each test cleared settings and a new
 * controller, whose two callbacks read the fixture's server address and signed-in flag. The tests
 * change widgets found by object name, then compare what the widgets show, what the controller
 * holds and how many price requests reached the server. Quotes arrive asynchronously, so the tests
 * poll for them with WaitFor.
 */
#include "testing/TestApplication.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/CloudCreditWidget.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/cloudservices/RenderPanel.h"
#include "ui/cloudservices/RenderSettingWidget.h"
#include "ui/cloudservices/module/RenderDialog.h"
#include "ui/cloudservices/tests/ScriptedServer.h"
#include "ui/common/WaitingSpinner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <future>

using namespace Velmo;
using Reply = LoopbackServer::Reply;

namespace {

constexpr char kPrice[] = "POST /render/price";

class RenderPanels : public testing::Test {
protected:
    RenderPanels() {
        // Comes before the controller and any widget is made, so that neither can pick up values
        // stored by an earlier test.
        QSettings().clear();
        // Both callbacks read the fixture's members when they are called, so a test may flip
        // signedIn after this point. The server is a member and thus already running when this
        // body starts.
        controller = std::make_shared<PixwellController>(Pixwell::Connection{
            .baseUrl = [this] { return service.GetUrl(); }, .isLoggedIn = [this] { return signedIn.load(); }});
    }

    /// The price that the service quotes next.
    std::function<std::optional<Reply>()> quote = [] { return JsonReply("{\"price\": 30, \"quota\": 100}"); };
    // Calls whatever `quote` holds when a request comes in, so a test sets it before it makes the
    // widget that asks. Any other request line gets a 404.
    ScriptedServer service{
        [this](const std::string& line, int) { return line == kPrice ? quote() : std::optional(Reply{404}); }};
    std::atomic<bool> signedIn = true;
    // Declared last, so that the fixture lets go of it before the flag and the server that its
    // callbacks use.
    std::shared_ptr<PixwellController> controller;
};

// Searches at any depth. A missing child is recorded as a failure under its name and null is
// returned; ASSERT_TRUE cannot be used here because it needs a function that returns void.
template <class Widget>
Widget* Find(const QWidget& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
}

/// The texts of the three credit labels, once they show a number.
std::vector<QString> Credits(const CloudCreditWidget& credits) {
    std::vector<QString> texts;
    for (const QLabel* label : credits.findChildren<QLabel*>()) {
        // The bold tag tells the credit labels from the others, such as the sign-in line. The
        // dashes shown before a quote arrives are bold too, so they are returned as well.
        if (label->text().contains("<b>"))
            texts.push_back(label->text());
    }
    return texts;
}

// Lists the texts in the order in which Credits finds them. What is left is passed in and not
// computed, so that a test spells out the expected difference.
std::vector<QString> Shown(int required, int available, int left) {
    return {QString("Required<br/><b>%1</b>").arg(required), QString("Available<br/><b>%1</b>").arg(available),
            QString("Left<br/><b>%1</b>").arg(left)};
}

} // namespace

// Walks a single widget through a chain of changes. Each step starts from the size that the step
// before it left, so the order of the steps matters.
TEST_F(RenderPanels, TheSizeFollowsTheAspectRatioAndThePreset) {
    RenderSettingWidget settings(controller);
    auto* size = Find<QComboBox>(settings, "sizeCombo");
    auto* ratio = Find<QComboBox>(settings, "ratioCombo");
    auto* width = Find<QSpinBox>(settings, "widthSpin");
    auto* height = Find<QSpinBox>(settings, "heightSpin");
    const auto Shows = [&] { return std::pair(width->value(), height->value()); };

    // The defaults: a portrait image under a square ratio, which no preset fits.
    EXPECT_EQ(ratio->currentText(), "1:1 Square");
    EXPECT_EQ(size->currentText(), "Custom");
    EXPECT_EQ(Shows(), std::pair(480, 640));

    const struct {
        const char* ratio;
        const char* size;
        // With 4:3 the width of 480 stays and the height becomes 480 * 3 / 4 = 360. Medium at 16:9
        // gives 1000 * 9 / 16 = 562.5, rounded to 563. Maximum limits the longer side to 4000, so
        // 4:5 comes to 3200 x 4000. With a free ratio, Small is 500 on both sides, although the
        // step before was a portrait.
        std::pair<int, int> shown;
    } steps[] = {
        {"4:3 Presentation", "Custom", {480, 360}},   {"16:9 Widescreen", "Medium", {1000, 563}},
        {"4:5 Portrait", "Large", {1200, 1500}},      {"4:5 Portrait", "Maximum", {3200, 4000}},
        {"1:1 Square", "Maximum", {4000, 4000}},      {"4:5 Portrait", "Maximum", {3200, 4000}},
        {"Custom Aspect Ratio", "Small", {500, 500}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.ratio) + ", " + step.size);
        // Setting a combo box to the text it already shows emits no change, so a step that repeats
        // a ratio or a size exercises the other box alone.
        ratio->setCurrentText(step.ratio);
        size->setCurrentText(step.size);
        EXPECT_EQ(Shows(), step.shown);
        int x = 0;
        int y = 0;
        controller->GetResolution(x, y);
        EXPECT_EQ(std::pair(x, y), step.shown);
        EXPECT_EQ(controller->GetRatio(), ratio->currentData().toFloat());
    }

    // A free ratio leaves the height alone; a fixed one makes it follow, within the limits.
    width->setValue(700);
    EXPECT_EQ(Shows(), std::pair(700, 500));
    ratio->setCurrentText("4:3 Presentation");
    size->setCurrentText("Custom");
    // The height follows the width: 1000 * 3 / 4 = 750.
    width->setValue(1000);
    EXPECT_EQ(Shows(), std::pair(1000, 750));
    // A height of 3300 would need a width of 4400. The width stops at 4000 and the height stays as
    // entered, so the limits win over the ratio.
    height->setValue(3300);
    EXPECT_EQ(Shows(), std::pair(4000, 3300));
    // The width is raised to the lower limit of 108. Three quarters of that would be 81, which is
    // raised to 108 too.
    width->setValue(50);
    EXPECT_EQ(Shows(), std::pair(108, 108));
}

TEST_F(RenderPanels, TheSettingsShowWhatIsStored) {
    const struct {
        // Height divided by width: 0.75 goes with 1000 x 750, and 1.25 with 1200 x 1500.
        float ratio;
        int x, y;
        const char* quality;
        // When the stored ratio is no entry of the list, the image decides. For 0.76, 1000 x 750
        // is exactly 4:3 and shows as such, while 1000 x 760 matches nothing. For 1.3, 1200 x 1500
        // is 4:5, but 1154 x 1500 is custom.
        const char* ratioShown;
        // The preset goes by the longer side, which is 500, 1000 or 1500 in these cases. So 640 x
        // 500 is Custom although one side is 500.
        const char* sizeShown;
        const char* qualityShown;
    } cases[] = {
        {0.75F, 1000, 750, "high", "4:3 Presentation", "Medium", "High"},
        {1.25F, 1200, 1500, "best", "4:5 Portrait", "Large", "Best"},
        // Near a ratio that the image has, or that it has not.
        {0.76F, 1000, 750, "draft", "4:3 Presentation", "Medium", "Draft"},
        {0.76F, 1000, 760, "draft", "Custom Aspect Ratio", "Medium", "Draft"},
        {1.3F, 1200, 1500, "draft", "4:5 Portrait", "Large", "Draft"},
        {1.3F, 1154, 1500, "draft", "Custom Aspect Ratio", "Large", "Draft"},
        {0.0F, 640, 500, "draft", "Custom Aspect Ratio", "Custom", "Draft"},
        // No quality of that name: the first stays.
        {1.0F, 500, 500, "Standard", "1:1 Square", "Small", "Draft"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.ratioShown) + " " + test.quality);
        // The values are stored before the widget is made, because a new widget takes its first
        // state from the controller.
        controller->SetRatio(test.ratio);
        controller->SetResolution(test.x, test.y);
        controller->SetRenderStrings(test.quality, "top", "panorama", "Advanced");
        RenderSettingWidget settings(controller);
        EXPECT_EQ(Find<QComboBox>(settings, "ratioCombo")->currentText(), test.ratioShown);
        EXPECT_EQ(Find<QComboBox>(settings, "sizeCombo")->currentText(), test.sizeShown);
        EXPECT_EQ(Find<QComboBox>(settings, "qualityCombo")->currentText(), test.qualityShown);
        EXPECT_EQ(Find<QComboBox>(settings, "typeCombo")->currentText(), "Interactive Panorama");
        EXPECT_EQ(Find<QComboBox>(settings, "exposureCombo")->currentText(), "Advanced");
        EXPECT_EQ(Find<QSpinBox>(settings, "widthSpin")->value(), test.x);
        EXPECT_EQ(Find<QSpinBox>(settings, "heightSpin")->value(), test.y);
        // Showing them changes nothing.
        int x = 0;
        int y = 0;
        // Filling the boxes could write back through their change signals and, for instance, pull
        // 1000 x 760 to 1000 x 750. The stored size has to survive.
        controller->GetResolution(x, y);
        EXPECT_EQ(std::pair(x, y), std::pair(test.x, test.y));
    }
}

TEST_F(RenderPanels, ChangesThatMayAlterThePriceAskForIt) {
    RenderSettingWidget settings(controller);
    int checks = 0;
    // Connected after construction, so signals sent while the widget fills itself are not counted.
    QObject::connect(&settings, &RenderSettingWidget::CheckCredit, [&] { ++checks; });
    std::string quality, camera, type, exposure;

    Find<QComboBox>(settings, "formatCombo")->setCurrentText("JPEG");
    EXPECT_EQ(controller->GetImageFormat(), "JPEG");
    EXPECT_EQ(checks, 0);

    // Each entry must differ from what the widget shows at that moment; otherwise no change is
    // signalled and the count falls behind.
    const std::vector<std::function<void()>> changes = {
        [&] { Find<QComboBox>(settings, "qualityCombo")->setCurrentText("Best"); },
        [&] { Find<QComboBox>(settings, "typeCombo")->setCurrentText("Illuminance"); },
        [&] { Find<QComboBox>(settings, "exposureCombo")->setCurrentText("Advanced"); },
        [&] { Find<QComboBox>(settings, "cameraCombo")->setCurrentText("Top"); },
        [&] { Find<QCheckBox>(settings, "alphaCheck")->setChecked(true); },
        [&] { Find<QCheckBox>(settings, "emailCheck")->setChecked(false); },
    };
    // Checking after every change pins one signal to each, so a change that asks twice fails at
    // its own step.
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_EQ(checks, static_cast<int>(i) + 1);
    }
    controller->GetRenderStrings(quality, camera, type, exposure);
    // The camera cannot be chosen yet.
    EXPECT_FALSE(Find<QComboBox>(settings, "cameraCombo")->isEnabled());
    // The camera stays "perspective" although its box was set to "Top" and a check was sent. The
    // quality and the type are stored in lower case, unlike their labels.
    EXPECT_EQ(std::vector<std::string>({quality, camera, type, exposure}),
              std::vector<std::string>({"best", "perspective", "illuminance", "Advanced"}));
    EXPECT_TRUE(controller->GetAlpha());
    EXPECT_FALSE(controller->GetEmailFlag());
}

TEST_F(RenderPanels, TheCreditsShowTheQuote) {
    const struct {
        const char* name;
        std::optional<Reply> reply;
        std::vector<QString> shown;
    } cases[] = {
        {"enough", JsonReply("{\"price\": 30, \"quota\": 100}"), Shown(30, 100, 70)},
        {"too few", JsonReply("{\"price\": 120, \"quota\": 100}"), Shown(120, 100, -20)},
        {"refused", JsonReply("{\"error\": \"no\"}", 402), Shown(0, 0, 0)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Must be set before the credit widget is made, since its construction already asks for
        // the price.
        quote = [&] { return test.reply; };
        CloudCreditWidget credits(controller);
        // The widget is never shown, so isVisible would be false for every child. isVisibleTo
        // tells whether the child would show if its parent did.
        EXPECT_TRUE(Find<QLabel>(credits, "loginInfo")->isVisibleTo(&credits));
        EXPECT_FALSE(Find<QPushButton>(credits, "loginButton")->isVisibleTo(&credits));
        // Nothing has waited for the reply yet, so the labels still hold their dashes.
        EXPECT_EQ(Credits(credits),
                  std::vector<QString>({"Required<br/><b>-</b>", "Available<br/><b>-</b>", "Left<br/><b>-</b>"}));
        EXPECT_TRUE(WaitFor([&] { return Credits(credits) == test.shown; })) << Credits(credits)[0].toStdString();
    }
    // One request for each case: the refusal is shown as zeros and not tried again.
    EXPECT_EQ(service.Count(kPrice), 3);
}

TEST_F(RenderPanels, SignedOutTheCreditsInviteToSignIn) {
    signedIn = false;
    CloudCreditWidget credits(controller);
    EXPECT_TRUE(Find<QPushButton>(credits, "loginButton")->isVisibleTo(&credits));
    EXPECT_EQ(Find<QPushButton>(credits, "loginButton")->text(), "Sign In");
    EXPECT_FALSE(Find<QLabel>(credits, "loginInfo")->isVisibleTo(&credits));
    // This check runs while signed out and must send nothing. Only the one after the flag flips
    // may ask, which the count of 1 at the end proves.
    credits.CheckCredit();
    signedIn = true;
    credits.CheckCredit();
    ASSERT_TRUE(WaitFor([&] { return Credits(credits) == Shown(30, 100, 70); }));
    EXPECT_EQ(service.Count(kPrice), 1);
}

TEST_F(RenderPanels, ASignInChangeRebuildsThePanel) {
    RenderPanel panel(nullptr, controller);
    ASSERT_TRUE(WaitFor([&] { return Credits(*panel.GetCreditWidget()) == Shown(30, 100, 70); }));
    EXPECT_EQ(service.Count(kPrice), 1);
    EXPECT_EQ(panel.GetRenderAction()->objectName(), "RenderButton");
    EXPECT_FALSE(panel.GetRenderAction()->icon().isNull());

    const QToolBar* toolbar = panel.findChild<QToolBar*>();
    // A QPointer turns null when its object is destroyed, which is how the test sees when the old
    // widgets go.
    const QPointer<QLabel> title = Find<QLabel>(panel, "RenderPanelTitle");
    const QPointer<CloudCreditWidget> credits = panel.GetCreditWidget();
    const QPointer<RenderSettingWidget> settings = panel.GetSettingWidget();
    signedIn = false;
    // Two changes arrive before the event loop turns. They must still leave one title and one
    // credit widget.
    MessageBroadcaster::BroadcastMessage(kPelloraAuthenticationStatusChanged);
    MessageBroadcaster::BroadcastMessage(kPelloraAuthenticationStatusChanged);
    EXPECT_TRUE(title && credits && settings) << "the rebuild waits until every listener has heard of the change";
    QCoreApplication::processEvents();
    // The toolbar is the same object after the rebuild, whereas the title, the credits and the
    // settings are new ones.
    EXPECT_EQ(panel.findChild<QToolBar*>(), toolbar);
    EXPECT_FALSE(title || credits || settings);
    EXPECT_EQ(panel.findChildren<CloudCreditWidget*>().size(), 1);
    EXPECT_EQ(panel.findChildren<QLabel*>("RenderPanelTitle").size(), 1);
    EXPECT_TRUE(Find<QPushButton>(panel, "loginButton")->isVisibleTo(&panel));

    // Each rebuild while signed in asks once, and so does each change of the settings.
    signedIn = true;
    MessageBroadcaster::BroadcastMessage(kPelloraAuthenticationStatusChanged);
    ASSERT_TRUE(WaitFor([&] { return service.Count(kPrice) == 2; }));
    // The settings widget is fetched again here, because the rebuild replaced the earlier one.
    Find<QComboBox>(*panel.GetSettingWidget(), "qualityCombo")->setCurrentText("High");
    ASSERT_TRUE(WaitFor([&] { return service.Count(kPrice) == 3; }));
    EXPECT_EQ(service.JsonBodies(kPrice).back()["Scenes"][0]["Renderings"][0]["ImageInfo"]["Render"]["RenderQuality"],
              "high");
    // Lets queued work run, so that a second request caused by the same change would show in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.Count(kPrice), 3);
}

// Holds the first quote back until the panel has been refreshed, then checks that the new credits
// show the second quote and not the late first one.
TEST_F(RenderPanels, AQuoteForAPanelThatWasReplacedIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> quotes = 0;
    quote = [&] {
        // Only the first request waits. It must block the server's side and not the test's thread,
        // which has yet to reach set_value.
        if (quotes++ == 0) {
            released.wait();
            return JsonReply("{\"price\": 1, \"quota\": 2}");
        }
        return JsonReply("{\"price\": 5, \"quota\": 9}");
    };
    RenderPanel panel(nullptr, controller);
    // Makes sure that the first request is pending at the server, so that the refresh really
    // replaces a panel with a quote on its way.
    ASSERT_TRUE(WaitFor([&] { return quotes == 1; }));
    panel.Refresh();
    release.set_value();
    ASSERT_TRUE(WaitFor([&] { return Credits(*panel.GetCreditWidget()) == Shown(5, 9, 4); }));
    EXPECT_EQ(quotes, 2);
}

TEST_F(RenderPanels, TheDialogShowsAPageCentredOnItsParent) {
    QWidget parent;
    parent.setGeometry(100, 100, 1000, 800);
    RenderDialog dialog(&parent);
    EXPECT_EQ(dialog.windowTitle(), "Render in the cloud");
    // At 96 dots per inch the page is 500 x 600.
    const double scale = dialog.logicalDpiX() / 96.0;
    const QSize size(static_cast<int>(500 * scale), static_cast<int>(600 * scale));
    EXPECT_EQ(dialog.size(), size);
    // At a scale of 1 this is 100 + (1000 - 500) / 2 = 350 across and 100 + (800 - 600) / 2 = 200
    // down.
    EXPECT_EQ(dialog.pos(), QPoint(100 + (1000 - size.width()) / 2, 100 + (800 - size.height()) / 2));

    auto* spinner = dialog.GetView()->findChild<WaitingSpinner*>();
    ASSERT_TRUE(spinner);
    bool spun = false;
    // The spinner is sampled as loading starts, since it has stopped again by the time the title
    // changes.
    QObject::connect(dialog.GetView(), &QWebEngineView::loadStarted, [&] { spun = spinner->IsSpinning(); });
    dialog.SetHtml("<html><head><title>Your render</title></head><body>Queued</body></html>");
    ASSERT_TRUE(WaitFor([&] { return dialog.windowTitle() == "Your render" && spun && !spinner->IsSpinning(); }));

    // Certificate errors are told, and not ignored.
    QString told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->windowTitle() + ": " + box->text();
            box->accept();
        }
    });
    // Must run before the errors are reported: the message box is modal and holds up the call
    // until it is closed. The timer fires inside the box's own event loop, notes its text and
    // accepts it.
    answer.start(10);
    dialog.handleSslErrors(nullptr, {QSslError(QSslError::CertificateExpired), QSslError(QSslError::HostNameMismatch)});
    EXPECT_EQ(told, "SSL Error: " + QSslError(QSslError::CertificateExpired).errorString() + ", " +
                        QSslError(QSslError::HostNameMismatch).errorString());

    bool closed = false;
    QObject::connect(&dialog, &RenderDialog::ClosedSignal, [&] { closed = true; });
    dialog.show();
    dialog.close();
    EXPECT_TRUE(closed);
}
