/*
 * Drives plug-in loading through the fixture's window and a web server on this machine, and judges
 * it by balloon texts, console lines, toolbars, docks, dialogs and the paths the server was asked
 * for. A test offers its documents first, then starts a load or hands a description straight to
 * the window, then waits, because the documents arrive while the event loop runs. Server and
 * console recorder are members of the fixture, so each test begins with no offered files, no noted
 * requests and no recorded lines. Where something must not appear, several tests first wait for a
 * request or line that belongs to the same load.
 */
#include "core/app/AppMessages.h"
#include "core/scripting/ConsoleLog.h"
#include "core/scripting/PluginFiles.h"
#include "testing/WindowFixture.h"
#include "ui/common/module/ExternalLinksPage.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/plugins/module/ScriptWidget.h"
#include "ui/plugins/tests/PluginServer.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QFileInfo>
#include <QSettings>
#include <QWebEngineView>

#include <mutex>

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

// Limit for waits that depend on the server or the web engine. Waits that need neither leave it
// out and take the default.
constexpr auto kLoadTime = 30s;

/// Keeps what the consoles get.
class ConsoleLines : public IConsoleLog {
public:
    // The log gets the address of this object, so it has to stay in place until the destructor
    // withdraws it; the mutex member already rules out copying.
    ConsoleLines() { AddConsoleLog(this); }
    ~ConsoleLines() override { RemoveConsoleLog(this); }

    // Keeps the message and drops the other two texts. The line break stops a searched text from
    // matching across the end of one message and the start of the next.
    void Log(const std::string&, const std::string& message, const std::string&) override {
        const std::scoped_lock lock(mutex);
        text += message + "\n";
    }
    void Clear() override {}

    // Searches everything recorded since the fixture was built, so a line that came before the
    // call counts too. A text that is merely the start of a longer line also matches, and a
    // repeated message cannot be told from its first appearance.
    bool Shows(const std::string& line) {
        return WaitFor(
            [&] {
                // Locked anew for each try. Holding the lock during the whole wait would block
                // Log, and the line could never arrive.
                const std::scoped_lock lock(mutex);
                return text.find(line) != std::string::npos;
            },
            kLoadTime);
    }

private:
    std::mutex mutex;
    std::string text;
};

} // namespace

class PluginLoader : public WindowFixture {
protected:
    // Only starts the load; the caller must wait for its effect. The path begins with a slash and
    // has none at the end, as in "/p", since the loader adds names such as "/versions.json".
    void Load(const std::string& path) {
        ScriptQtAPI::Instance()->LoadPlugin(QString::fromStdString(server.Url(path)));
    }

    // Gives the first toolbar of that object name that is not hidden, or null. isHidden() asks
    // about the toolbar's own state, whereas isVisible() would also depend on the window being
    // shown.
    QToolBar* FindToolbar(const QString& name) const {
        for (QToolBar* toolbar : window->findChildren<QToolBar*>(name))
            if (!toolbar->isHidden())
                return toolbar;
        return nullptr;
    }

    // Counts by the same rule as FindToolbar, which stops at its first match and so cannot reveal
    // a duplicate.
    int CountToolbars(const QString& name) const {
        int count = 0;
        for (QToolBar* toolbar : window->findChildren<QToolBar*>(name))
            count += toolbar->isHidden() ? 0 : 1;
        return count;
    }

    PluginServer server;
    // Declared last, so it is withdrawn from the log before the server and the window go. Lines
    // logged while those were being set up are not in it.
    ConsoleLines console;
};

TEST_F(PluginLoader, RefusesAddressesThatAreNoWebAddresses) {
    // One address with another scheme, one with no scheme and one with a scheme but no host.
    for (const char* url : {"ftp://example.org/plugin", "example.org/plugin", "http://"}) {
        ScriptQtAPI::Instance()->InstallPlugin(url);
        EXPECT_THAT(BalloonTexts(), HasSubstr("Malformed URL.")) << url;
    }
    // Only addresses that can load are kept, or every start would complain again.
    EXPECT_TRUE(Velmo::Plugins::GetInstalledPluginList().empty());
    // Nothing is offered under /p, so the server answers 404. The address is entered in the list
    // all the same: installing does not hinge on a successful load.
    ScriptQtAPI::Instance()->InstallPlugin(QString::fromStdString(server.Url("/p")));
    ScriptQtAPI::Instance()->InstallPlugin(QString::fromStdString(server.Url("/p")));
    // The list is compared as a set, which would swallow a duplicate. This text is what proves
    // that the second call was noticed.
    EXPECT_THAT(BalloonTexts(), HasSubstr("Plugin already installed."));
    EXPECT_EQ(Velmo::Plugins::GetInstalledPluginList(), std::set<std::string>{server.Url("/p")});
}

// All loads here write to one recorder, so each case uses its own path or its own file name.
// Otherwise the line of an earlier case could satisfy a later check.
TEST_F(PluginLoader, SaysWhyALoadStops) {
    // No versions document: the manifest at the root, which lacks its name.
    server.Offer("/nameless/manifest.json", R"({"Scripts": []})");
    Load("/nameless");
    // The server answers 404 for versions.json, which sends the loader to the manifest next to it
    // instead of ending the load.
    EXPECT_TRUE(console.Shows("Unable to find versions.json, using manifest at root for : " + server.Url("/nameless")));
    EXPECT_TRUE(console.Shows("Unable to find PluginName in manifest: " + server.Url("/nameless")));

    Load("/missing");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/missing")));
    // Both documents are missing here. The single request shows that the failed load has not
    // started over by the time it is reported.
    EXPECT_EQ(std::ranges::count(server.Requests(), "/missing/versions.json"), 1);

    // A versions document that leads nowhere says why.
    server.Offer("/garbled/versions.json", "{not json");
    // Unlike a missing versions document, this one arrives but cannot be used, so the line names
    // the document itself and gives the cause after a colon.
    Load("/garbled");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/garbled/versions.json") + ": it is not JSON"));
    server.Offer("/pathless/versions.json", R"([{"version": "1.0"}])");
    Load("/pathless");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/pathless/versions.json") +
                              ": its chosen entry has no \"path\" text"));
    // Well-formed and with a path, so the only thing left to object to is the version: an entry
    // for 99.0 does not suit the running program.
    server.Offer("/future/versions.json", R"([{"version": "99.0", "path": "99.0"}])");
    Load("/future");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/future/versions.json") +
                              ": none of its entries suits this version of Velmo"));

    // So does a toolbar description that is missing or is not JSON; the panel and dialog do not wait for it.
    server.Offer("/bars/manifest.json", R"({"PluginName": "Bars", "ToolbarURL": "PLUGINLOCATION/gone.json"})");
    // PLUGINLOCATION stands for the folder of the manifest, so the description is looked for at
    // /bars/gone.json, as the expected line shows.
    Load("/bars");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/bars/gone.json")));
    // Offering a path again replaces its body, so the second load of /bars reads a manifest that
    // points to another description.
    server.Offer("/bars/manifest.json", R"({"PluginName": "Bars", "ToolbarURL": "PLUGINLOCATION/toolbar.json"})");
    // Cut off after the comma, so the document arrives with status 200 and fails only when it is
    // parsed.
    server.Offer("/bars/toolbar.json", R"({"name": "Bars",)");
    Load("/bars");
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/bars/toolbar.json") + ": it is not JSON"));

    // A part that does not arrive is named, and the user interface is not built.
    server.Offer("/partial/manifest.json", R"({"PluginName": "Partial", "Scripts": ["PLUGINLOCATION/gone.js"],
                                               "Toolbar": {"name": "Partial", "buttons": [{"command": "x"}]}})");
    Load("/partial");
    // This line speaks for the manifest alone: it appears although the script listed there never
    // arrives.
    EXPECT_TRUE(console.Shows("Loaded: Partial"));
    EXPECT_TRUE(console.Shows("Unable to load: " + server.Url("/partial/gone.js")));
    // Runs what the failed script may have left queued. Without this, a toolbar still waiting to
    // be built would go unnoticed by the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(FindToolbar("Partial"));
}

TEST_F(PluginLoader, RunsScriptsWithTheirLocationBeforeTheUserInterface) {
    // The entry's path is taken relative to the plug-in's address, so the manifest is read from
    // /p/release/manifest.json.
    server.Offer("/p/versions.json", R"([{"version": "1.0", "path": "release"}])");
    server.Offer("/p/release/manifest.json", R"({"PluginName": "P", "PluginURL": "elsewhere",
        "Scripts": ["PLUGINLOCATION/a.js", "PLUGINLOCATION/b.js"],
        "Toolbar": {"name": "P", "buttons": [{"command": "Edit: Undo", "iconText": "U"}]}})");
    server.Offer("/p/release/a.js", "var seenA = 'PLUGINLOCATION';");
    // C++ turns the four backslashes into two and JavaScript turns those into one, so seenB holds
    // a single backslash. The apostrophe, double quotes and backslash would break a script that
    // was passed on inside quotes without escaping.
    server.Offer("/p/release/b.js", "var seenB = \"it's \\\\ PLUGINLOCATION\";");
    Load("/p");
    ASSERT_TRUE(WaitFor([&] { return FindToolbar("P"); }, kLoadTime));
    // The folder that the manifest came from counts, not the PluginURL "elsewhere" that it states.
    const std::string location = server.Url("/p/release");
    // No further wait is needed: the toolbar is built after the scripts have run, so once it is
    // there both variables are set.
    EXPECT_EQ(EvaluateScript("seenA", "").toString().toStdString(), location);
    EXPECT_EQ(EvaluateScript("seenB", "").toString().toStdString(), "it's \\ " + location);
    const QList<QAction*> actions = FindToolbar("P")->actions();
    ASSERT_EQ(actions.size(), 1);
    // The text is the toolbar's name "P" followed directly by the command "Edit: Undo"; the
    // iconText "U" plays no part in it.
    EXPECT_EQ(actions[0]->text(), "PEdit: Undo");

    // Loading again replaces the toolbar rather than adding a second.
    const QPointer<QToolBar> first = FindToolbar("P");
    Load("/p");
    // The old toolbar already satisfies FindToolbar, so the wait must also see it deleted, which
    // is when the QPointer turns null.
    ASSERT_TRUE(WaitFor([&] { return first.isNull() && FindToolbar("P"); }, kLoadTime));
    EXPECT_EQ(CountToolbars("P"), 1);
}

// Hands descriptions straight to the window, so the server merely lends its address. A faulty
// description must end in a balloon, not in an exception that leaves these calls.
TEST_F(PluginLoader, ReportsDescriptionsOfTheWrongType) {
    const std::string location = server.Url("/p");
    // The buttons before the faulty one stay.
    window->CreateToolbar(location,
                          json::parse(R"({"name": "T", "buttons": [{"command": "a"}, {"name": "no command"}]})"));
    EXPECT_THAT(BalloonTexts(), HasSubstr("Could not load plugin: \"command\" is missing"));
    ASSERT_TRUE(FindToolbar("T"));
    // Buttons are added in order: "a" was in place before the second one turned out to lack its
    // command.
    EXPECT_EQ(FindToolbar("T")->actions().size(), 1);

    window->CreateToolbar(location, json::parse(R"({"name": "U", "BackgroundHtml": 7})"));
    window->CreatePanel(json::parse(R"({"PluginURL": "http://127.0.0.1:1/p", "PluginName": "P", "Panel": 5})"), true);
    window->CreatePluginDialog(
        json::parse(R"({"PluginURL": "x", "DialogBoxType": "Modeless", "DialogBoxWidth": "wide"})"));
    // Read once after all three calls, so the texts can be checked in any order.
    const std::string texts = BalloonTexts();
    EXPECT_THAT(texts, HasSubstr("Could not load plugin: \"BackgroundHtml\" must be a text, but is number"));
    EXPECT_THAT(texts, HasSubstr("Could not load plugin: \"Panel\" must be a text, but is number"));
    // The first two texts name the faulty key. This one is the JSON library's own wording, which
    // gives just the two types.
    EXPECT_THAT(texts, HasSubstr("type must be number, but is string"));
    // Unlike T, which keeps its first button, a toolbar or dialog that fails on these values
    // leaves nothing behind.
    EXPECT_FALSE(FindToolbar("U"));
    EXPECT_FALSE(window->findChild<QDialog*>("PluginDialog"));
}

TEST_F(PluginLoader, ADialogTakesItsSizeFromItsDescriptionAndItsPageClosesIt) {
    // The dialogs share one object name, so an earlier one must be gone before the next is opened,
    // or the search could return the old one.
    const auto open = [this](const json& newWindowLinks) {
        window->CreatePluginDialog({{"DialogBoxType", "Modeless"},
                                    {"PluginName", "D"},
                                    {"PluginURL", server.Url("/d")},
                                    {"DialogBox", server.Url("/d/page.html")},
                                    {"DialogScreenScale", 0.5},
                                    {"DialogBoxWidth", 800},
                                    {"Settings", {{"EnableNewWindowLinks", newWindowLinks}}}});
        return QPointer<QDialog>(window->findChild<QDialog*>("PluginDialog"));
    };
    // Links that want a new window go to the browser only when the setting is true, not merely non-zero.
    QPointer<QDialog> dialog = open(true);
    ASSERT_TRUE(dialog);
    // The class of the page object tells how new-window links are treated. It does not depend on
    // content, so the page need not be offered yet.
    EXPECT_TRUE(dynamic_cast<ExternalLinksPage*>(dialog->findChild<QWebEngineView*>()->page()));
    dialog->close();
    // Waits for the deletion, not just for the closing: until then the dialog is still a child of
    // the window and would be found again.
    ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); }));

    // The page asks for its own closing as soon as its channel is ready, with no action from the
    // test.
    server.Offer("/d/page.html", R"(<html><head><script src="qwebchannel.js"></script></head><body><script>
        new QWebChannel(qt.webChannelTransport, function (channel) { channel.objects.PluginDialog.Close(""); });
        </script></body></html>)");
    // The number 1 would pass as true in a loose comparison, yet it must give the ordinary page.
    // The checks up to the last wait do not run the event loop, so the page's Close cannot come
    // between them.
    dialog = open(1);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dynamic_cast<ExternalLinksPage*>(dialog->findChild<QWebEngineView*>()->page()));
    EXPECT_EQ(dialog->windowTitle(), "D");
    // The width of 800 is given and wins over the scale; the height is not given and comes from
    // the scale. With 1045 available pixels, half is 522.5 and the cast cuts it to 522.
    EXPECT_EQ(dialog->size(), QSize(800, static_cast<int>(dialog->screen()->availableSize().height() * 0.5)));
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); }, kLoadTime));
}

TEST_F(PluginLoader, APanelMadeAgainReloadsItsPageUntilTheProgramEnds) {
    server.Offer("/p/panel.html", "<html><body>P</body></html>");
    const json panel = {{"PluginURL", server.Url("/p")}, {"PluginName", "P"}, {"Panel", server.Url("/p/panel.html")}};
    // Counts the loads from the server's side, since the panel itself looks the same before and
    // after a reload.
    const auto loads = [this] { return std::ranges::count(server.Requests(), "/p/panel.html"); };
    window->CreatePanel(panel, false);
    ASSERT_TRUE(WaitFor([&] { return loads() == 1; }, kLoadTime));
    // Called only after the first request was noted, so that the two loads cannot merge into one.
    window->CreatePanel(panel, false);
    ASSERT_TRUE(WaitFor([&] { return loads() == 2; }, kLoadTime));
    // A dock's object name is the address of its page, which is how a panel made again finds the
    // dock to reuse.
    EXPECT_EQ(window->findChildren<QDockWidget*>(QString::fromStdString(server.Url("/p/panel.html"))).size(), 1);

    // Then the page goes at once, and nothing reaches for it: by the time a page that another view asks for afterwards
    // arrives, the panel's page has not been asked for again.
    const QPointer<QWebEngineView> view = window->findChild<ScriptWidget*>()->findChild<QWebEngineView*>();
    Velmo::kAppUIExit.Broadcast();
    // Checked without a turn of the event loop in between, so a deletion merely scheduled for
    // later would fail here.
    EXPECT_TRUE(view.isNull());
    // The ScriptWidget outlives its page. Both calls still reach it and must cope with having no
    // page.
    window->CreatePanel(panel, false);
    window->findChild<ScriptWidget*>()->RegisterObject("Late", window.get());
    server.Offer("/p/after.html", "<html><body>A</body></html>");
    QWebEngineView after;
    after.load(QUrl(QString::fromStdString(server.Url("/p/after.html"))));
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(server.Requests(), "/p/after.html") == 1; }, kLoadTime));
    EXPECT_EQ(loads(), 2);
}

TEST_F(PluginLoader, AsksBeforeShowingUnprotectedPages) {
    server.Offer("/p/manifest.json",
                 R"({"PluginName": "P", "Panel": "http://example.org/panel.html", "Toolbar": {"name": "P"}})");
    bool asked = false;
    // Must be set before the load, because the question appears while the event loop runs. The
    // flag turns true only if the dialog has a label, that is, a text to read.
    ExpectDialog([&asked](QDialog& dialog) {
        asked = dialog.findChild<QLabel*>() != nullptr;
        dialog.reject();
    });
    Load("/p");
    EXPECT_TRUE(WaitFor([&] { return asked; }, kLoadTime));
    QCoreApplication::processEvents();
    // The toolbar names no address at all, yet refusing the panel's page holds back the whole user
    // interface.
    EXPECT_FALSE(FindToolbar("P"));
    EXPECT_FALSE(window->findChild<QDockWidget*>("http://example.org/panel.html"));
}

TEST_F(PluginLoader, AsksOnceForEachAddressBeforePagesOverPlainHttpToThisComputer) {
    server.Offer("/p/manifest.json", R"({"PluginName": "P", "Panel": "PLUGINLOCATION/panel.html"})");
    server.Offer("/p/panel.html", "<html><body>P</body></html>");
    const QString panel = QString::fromStdString(server.Url("/p/panel.html"));
    // Set once for both loads below.
    ExpectQuestion("over plain HTTP", "Cancel");
    Load("/p");
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(server.Requests(), "/p/manifest.json") == 1; }, kLoadTime));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->findChild<QDockWidget*>(panel));
    // The answer stands for the address: no second question, and still no page.
    Load("/p");
    // The manifest is fetched afresh, so the second load does get as far as the panel; what
    // carries over is the answer.
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(server.Requests(), "/p/manifest.json") == 2; }, kLoadTime));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->findChild<QDockWidget*>(panel));
    // Stronger than the missing dock: the page was not even fetched in the background.
    EXPECT_EQ(std::ranges::count(server.Requests(), "/p/panel.html"), 0);
}

TEST_F(PluginLoader, ADownloadFromAPageGetsTheExtensionOfTheChosenType) {
    server.Offer("/p/manifest.json", R"({"PluginName": "P", "Panel": "PLUGINLOCATION/panel.html"})");
    server.Offer("/p/panel.html", "<html><body>P</body></html>");
    server.Offer("/p/picture", "the picture's bytes");
    const QString panel = QString::fromStdString(server.Url("/p/panel.html"));
    ExpectQuestion("over plain HTTP", "Show");
    Load("/p");
    QDockWidget* dock = nullptr;
    // The assignment inside the condition keeps the dock that ended the wait, which saves a second
    // search.
    ASSERT_TRUE(WaitFor([&] { return (dock = window->findChild<QDockWidget*>(panel)) != nullptr; }, kLoadTime));
    auto* view = dock->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // Typed without an extension, so whatever follows the name on disk was added by the program.
    const QString typed = QString::fromStdString(TempPath("picture"));
    ExpectFileDialog(typed.toStdString());
    view->page()->download(QUrl(QString::fromStdString(server.Url("/p/picture"))));
    // A new QFileInfo for each try, because one object may keep the size it read first. Asking for
    // a size above zero waits for content and not just for the file's creation.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(typed + ".jpeg").size() > 0; }, kLoadTime));
    EXPECT_FALSE(QFileInfo::exists(typed));
}

TEST_F(PluginLoader, LoadsTheRecommendedPluginsOfTheHostedList) {
    // Points the service's base address at the test server; the program adds /plugins/default.json
    // to it.
    QSettings().setValue("Services/PluginList", QString::fromStdString(server.Url()));
    // The list may also come as JSON text.
    const json entry = {{"version", "1.0"}, {"plugins", json::array({server.Url("/p")}).dump()}};
    server.Offer("/plugins/default.json", json::array({entry}).dump());
    server.Offer("/p/manifest.json", R"({"PluginName": "P", "Toolbar": {"name": "P", "buttons": [{"command": "a"}]}})");
    ScriptQtAPI::Instance()->LoadDefaultPlugins();
    EXPECT_TRUE(WaitFor([&] { return FindToolbar("P"); }, kLoadTime));
    // Recommended plug-ins are not installed.
    EXPECT_TRUE(Velmo::Plugins::GetInstalledPluginList().empty());
}

TEST_F(PluginLoader, AWebMenuTalksToTheIconPageOfItsButton) {
    // Writes the message it receives into its title, the one place where the test can read it from
    // outside: "12" becomes "size 12".
    server.Offer("/p/icon.html", R"(<html><body><script>
        var Velmo = {MessagingUtils: {ReceiveMessage: function (size) { document.title = "size " + size; return ""; }}};
        </script></body></html>)");
    // Until the icon's page is there to hear it.
    server.Offer("/p/menu.html", R"(<html><head><script src="qwebchannel.js"></script></head><body><script>
        new QWebChannel(qt.webChannelTransport, function (channel) {
            setInterval(function () { channel.objects.VelmoInterface.EmitMessage("12"); }, 100);
        });
        </script></body></html>)");
    window->CreateToolbar(server.Url("/p"), json::parse(R"({"name": "W", "buttons": [
        {"webMenu": "PLUGINLOCATION/menu.html", "iconWebURL": "PLUGINLOCATION/icon.html", "menuSize": {"width": 320}}]})"));
    ASSERT_TRUE(WaitFor([&] { return FindToolbar("W"); }));
    QWebEngineView* icon = nullptr;
    // The toolbar may hold the view of the menu as well. The requested address tells them apart
    // even before a page has loaded, when titles are of no use yet.
    for (QWebEngineView* view : FindToolbar("W")->findChildren<QWebEngineView*>())
        icon = view->page()->requestedUrl().toString().endsWith("/icon.html") ? view : icon;
    ASSERT_TRUE(icon);
    EXPECT_TRUE(WaitFor([&] { return icon->title() == "size 12"; }, kLoadTime));
    // The menuSize width of 320 applies to the menu and must not stretch the icon.
    EXPECT_EQ(icon->size(), QSize(36, 36));
}

// Both the panel and the button's menu lie at unprotected addresses, so each would be a reason to
// ask. One "Show" has to cover both.
TEST_F(PluginLoader, AsksOnceALoadAndLetsATooLateToolbarWaitForTheAnswer) {
    server.Offer("/p/manifest.json", R"({"PluginName": "P", "Panel": "http://example.org/panel.html",
                                         "ToolbarURL": "PLUGINLOCATION/toolbar.json"})");
    server.Offer("/p/toolbar.json", R"({"name": "P", "buttons": [{"command": "a"},
                                        {"webMenu": "http://example.org/menu.html", "iconURL": "x.png"}]})");
    ExpectDialog([this](QDialog& dialog) {
        // The toolbar's description arrives while the question is open.
        const auto arrived = [&] { return std::ranges::count(server.Requests(), "/p/toolbar.json") > 0; };
        EXPECT_TRUE(WaitFor(arrived, kLoadTime));
        // Button texts may carry an ampersand for their shortcut, so it is removed before
        // comparing. Clicking ends the handler; with no such button the dialog is rejected, and
        // the waits for toolbar and panel then fail.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text().remove('&') == "Show")
                return button->click();
        dialog.reject();
    });
    Load("/p");
    EXPECT_TRUE(WaitFor([&] { return FindToolbar("P"); }, kLoadTime));
    // The dock is found by its address, so the page itself need not be reachable.
    EXPECT_TRUE(WaitFor([&] { return window->findChild<QDockWidget*>("http://example.org/panel.html"); }, kLoadTime));
}
