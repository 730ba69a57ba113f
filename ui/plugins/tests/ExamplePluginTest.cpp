/*
 * Takes an example plug-in, served by a local test server, through its whole life in a real main
 * window: install, use, restart, hard reload, uninstall and another restart. It is one long test
 * whose steps build on each other, so the expected number of bodies grows from step to step.
 * Pages, scripts and windows answer through the event loop, so most effects are polled for with a
 * time limit, and those expected at once are checked without waiting. Helpers look up panel,
 * toolbar and buttons afresh on each call, since restarts and reloads may replace them.
 */
#include "core/app/Statistics.h"
#include "core/commands/ShortcutSettings.h"
#include "core/document/Model.h"
#include "gryph/Objects.h"
#include "testing/WindowFixture.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/plugins/module/PluginDialog.h"
#include "ui/plugins/module/PluginInterface.h"
#include "ui/plugins/module/ScriptWidget.h"
#include "ui/plugins/module/WebView.h"
#include "ui/plugins/tests/PluginServer.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QWebEngineView>

using namespace std::chrono_literals;
using testing::HasSubstr;

namespace {

// Index into the usage statistics; the test compares this entry's count before and after a reload
// or restart.
constexpr int kPluginLoadedEvent = 83;
constexpr auto kPageTime = 60s;

std::string Evaluate(const std::string& script) {
    return EvaluateScript(script, "").toString().toStdString();
}

/// The result of script text in a page, once it has one.
QString RunInPage(QWebEnginePage& page, const QString& script) {
    // The result is shared with the callback because an answer may arrive after the wait has given
    // up and this function has returned. The optional tells "not answered yet" from an answer that
    // is an empty value.
    auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [result](const QVariant& value) { *result = value; });
    return WaitFor([&] { return result->has_value(); }, kPageTime) ? (*result)->toString() : QString("no answer");
}

bool PageShows(QWebEnginePage& page, const QString& script, const QString& expected) {
    // The script runs again at every poll, so it should only read from the page; a click in it
    // would be repeated.
    return WaitFor([&] { return RunInPage(page, script) == expected; }, kPageTime);
}

std::size_t CountBodies() {
    Gryph::ObjectIDs bodies;
    // A failed query is recorded but does not stop the helper, which still returns the size of the
    // list.
    EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Velmo::Model::GetHistoryID(), Gryph::nObjectType::Body, bodies));
    return bodies.size();
}

} // namespace

class ExamplePlugin : public WindowFixture {
protected:
    std::string Root() const { return server.Url("/example"); }
    std::string Location() const { return Root() + "/1.0"; }

    QDockWidget* Panel() const {
        // The dock widget is found by its object name, which is the address of the panel's page
        // including the version folder.
        return window->findChild<QDockWidget*>(QString::fromStdString(Location() + "/panel.html"));
    }
    QToolBar* Toolbar() const {
        for (QToolBar* toolbar : window->findChildren<QToolBar*>("Example"))
            if (!toolbar->isHidden())
                return toolbar;
        return nullptr;
    }
    QAction* Button(const QString& text) const {
        // Needs a toolbar to be present, which WaitForPlugin establishes.
        for (QAction* action : Toolbar()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Counts the bridges that are children of the window. Those of script widgets are held by a
    // unique_ptr and created without a parent, so they do not count.
    std::size_t BackgroundPages() const { return window->findChildren<PluginInterface*>().size(); }

    QStringList DebugMenuEntries() const {
        QStringList entries;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            if (menu->objectName() != "DebugToolbarPluginMenu" || menu->title() != "&Debug Toolbar Plugin")
                continue;
            // Emitting the signal by hand lets a menu that is filled on opening build its entries
            // without being shown.
            emit menu->aboutToShow();
            for (const QAction* action : menu->actions())
                entries << action->text();
        }
        return entries;
    }

    QWebEnginePage& PanelPage() const { return *Panel()->findChild<WebView*>()->page(); }

    void WaitForPlugin() {
        // This must succeed before the next wait, because PanelPage dereferences the panel. The
        // page then reports through its own attribute that its script is ready.
        ASSERT_TRUE(WaitFor([&] { return Panel() && Toolbar() && Toolbar()->actions().size() >= 3; }, kPageTime));
        ASSERT_TRUE(PageShows(PanelPage(), "document.body.getAttribute('data-ready')", "true"));
    }

    // A member of the fixture, so the server keeps answering at the same address across restarts.
    PluginServer server;
};

TEST_F(ExamplePlugin, InstallsWorksAndComesBackUntilUninstalled) {
    // It is served over plain HTTP, if only from this computer; the answer stands for the rest of the run.
    ExpectQuestion("over plain HTTP", "Show");
    // The expected question is announced before the install that raises it.
    ScriptQtAPI::Instance()->InstallPlugin(QString::fromStdString(Root()));
    WaitForPlugin();
    EXPECT_EQ(Panel()->windowTitle(), "Example Plug-in");
    // The newest version that is not newer than the program, with its script and add-in.
    EXPECT_EQ(Evaluate("ExamplePlugin.location"), Location());
    EXPECT_EQ(Evaluate("Example.Greet('test')"), "Hello, test, from the example add-in");
    EXPECT_EQ(Evaluate("JSON.stringify(Velmo.GetInstalledPlugins())"), "[\"" + Root() + "\"]");

    // The panel edits the model through the plug-in's script, and hears the change.
    RunInPage(PanelPage(), "document.getElementById('addBox').click()");
    ASSERT_TRUE(WaitFor([] { return CountBodies() == 1; }, kPageTime));
    // The number of change messages is not fixed, so the script turns every positive count into
    // the same word for an exact comparison.
    EXPECT_TRUE(
        PageShows(PanelPage(), "document.getElementById('changes').textContent > 0 ? 'heard' : 'not yet'", "heard"));
    EXPECT_NE(Evaluate("ExamplePlugin.modelChanges"), "0");
    RunInPage(PanelPage(), "document.getElementById('greet').click()");
    EXPECT_TRUE(PageShows(PanelPage(), "document.getElementById('greeting').textContent",
                          "Hello, panel, from the example add-in"));

    // The toolbar's buttons run in the background page.
    EXPECT_EQ(Button("Add Box")->toolTip(), "Adds a box, from the background page");
    Button("Add Box")->trigger();
    ASSERT_TRUE(WaitFor([] { return CountBodies() == 2; }, kPageTime));
    // The same action by its command name, "Example" followed by the command, instead of through
    // the button.
    EXPECT_TRUE(Velmo::ShortcutSettings::DoCommand("Example : AddExampleBox"));
    ASSERT_TRUE(WaitFor([] { return CountBodies() == 3; }, kPageTime));

    // So does the web menu.
    QWebEnginePage* menu = nullptr;
    // Web menus have no name to search by, so the view is told by the end of its requested
    // address; the others leave the pointer as it was.
    for (WebView* view : window->findChildren<WebView*>())
        menu = view->page()->requestedUrl().toString().endsWith("/menu.html") ? view->page() : menu;
    ASSERT_TRUE(menu);
    // The page's link to the application is set up asynchronously, and AddBox is called only once
    // it exists.
    ASSERT_TRUE(PageShows(*menu, "velmo !== null", "true"));
    RunInPage(*menu, "AddBox(5)");
    // The 5 is an argument, not a number of boxes: the total goes from 3 to 4.
    ASSERT_TRUE(WaitFor([] { return CountBodies() == 4; }, kPageTime));

    Button("Example Dialog")->trigger();
    PluginDialog* dialog = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (dialog = window->findChild<PluginDialog*>()) && dialog->isVisible(); }, kPageTime));
    EXPECT_EQ(dialog->windowTitle(), "Example Plug-in");
    // An exact size can be expected because a width and height in the description replace the
    // fraction of the screen.
    EXPECT_EQ(dialog->size(), QSize(420, 260));
    QWebEnginePage& dialogPage = *dialog->findChild<WebView*>()->page();
    EXPECT_TRUE(PageShows(dialogPage, "document.getElementById('greeting').textContent",
                          "Hello, dialog, from the example add-in"));
    // The dialog's page must agree with the four bodies that the model holds by now.
    EXPECT_TRUE(PageShows(dialogPage, "document.getElementById('boxes').textContent", "4"));
    // The dialog deletes itself on closing, so only a guarded pointer can be asked afterwards
    // whether it is gone.
    QPointer<PluginDialog> closing = dialog;
    RunInPage(dialogPage, "document.getElementById('close').click()");
    EXPECT_TRUE(WaitFor([&] { return closing.isNull(); }, kPageTime));

    // Scripts change the buttons; the developer menu lists the background page.
    Evaluate("Velmo.PlugIn.SetToolTip('Example', 'Add Box', 'A new tip')");
    EXPECT_EQ(Button("Add Box")->toolTip(), "A new tip");
    EXPECT_EQ(DebugMenuEntries(), QStringList{QString::fromStdString(Location())});

    // Nothing is installed again here, so what appears after the restart comes from what the
    // program remembered.
    Restart();
    WaitForPlugin();
    EXPECT_EQ(Evaluate("Example.Greet('again')"), "Hello, again, from the example add-in");
    // "Hard Reload" loads the plug-in again, which reloads the panel in place.
    const auto loads = Velmo::Statistics::GetUsage()[kPluginLoadedEvent].count;
    const QPointer<QDockWidget> panel = Panel();
    const auto panelLoads = [&] { return std::ranges::count(server.Requests(), "/example/1.0/panel.html"); };
    // Taken before the reload, so that requests from the install and the restart are not mistaken
    // for the new one.
    const auto panelLoadsBefore = panelLoads();
    Panel()->findChild<WebView*>()->HardReload();
    // Checked without waiting, as the plug-in is loaded during the call itself; only the panel's
    // request to the server comes later.
    EXPECT_EQ(Velmo::Statistics::GetUsage()[kPluginLoadedEvent].count, loads + 1);
    ASSERT_TRUE(WaitFor([&] { return panelLoads() > panelLoadsBefore; }, kPageTime));
    // Had the dock been destroyed and rebuilt, the guarded pointer would be null and differ from
    // the new panel.
    EXPECT_EQ(Panel(), panel.data());
    WaitForPlugin();

    // The inner quotes show that the function answers the string "{}"; an object would come out of
    // stringify as {} without them.
    EXPECT_EQ(Evaluate("JSON.stringify(Velmo.UninstallPlugin('" + Root() + "'))"), "\"{}\"");
    EXPECT_TRUE(WaitFor([&] { return !Panel() && !Toolbar() && BackgroundPages() == 0; }));
    EXPECT_EQ(Evaluate("JSON.stringify(Velmo.GetInstalledPlugins())"), "[]");
    // Everything that it added goes at once: its command and the developer menu of its background page.
    EXPECT_FALSE(Velmo::ShortcutSettings::DoCommand("Example : AddExampleBox"));
    EXPECT_FALSE(Velmo::ShortcutSettings::CommandForShortcutExists("Example : AddExampleBox"));
    // Waited for, since the menu need not be gone at the moment the command is.
    EXPECT_TRUE(WaitFor([&] { return !window->findChild<QMenu*>("DebugToolbarPluginMenu"); }));

    const auto loadsBefore = Velmo::Statistics::GetUsage()[kPluginLoadedEvent].count;
    Restart();
    // An unchanged count shows that the restart loaded no plug-in at all, not merely that its
    // panel stayed hidden.
    EXPECT_EQ(Velmo::Statistics::GetUsage()[kPluginLoadedEvent].count, loadsBefore);
    EXPECT_FALSE(Panel());
}
