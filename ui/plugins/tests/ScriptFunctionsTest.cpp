/*
 * Calls the script functions of plug-ins with no main window and checks three traces: the JSON
 * text of the answer, the lines on the console and the stored settings. The fixture starts
 * scripting anew for each test and is itself the console that records the lines. Across the tests,
 * "null" is the answer to arguments that cannot be read, and the text "{}" that of a call with
 * nothing to return. Later tests follow messages from a broadcast to plug-in pages and script
 * listeners, and calls that fail on behalf of a page.
 */
#include "core/messages/MessageListener.h"
#include "core/scripting/ConsoleLog.h"
#include "core/scripting/PluginFiles.h"
#include "core/scripting/PluginMessages.h"
#include "gryph/scripting/ScriptInstance.h"
#include "testing/TestApplication.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/plugins/module/PluginInterface.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Scripting without a main window, as the batch modes have it, with the consoles' lines at hand.
class ScriptFunctions : public testing::Test, public IConsoleLog {
protected:
    // Settings are cleared here and again at the end, so neither an earlier run nor another test
    // leaves installed plug-ins or a cache type behind.
    ScriptFunctions() {
        QSettings().clear();
        EnsureScriptingInitialized(true);
        AddConsoleLog(this);
    }
    ~ScriptFunctions() override {
        RemoveConsoleLog(this);
        TerminateScripting();
        QSettings().clear();
    }

    void Log(const std::string&, const std::string& message, const std::string&) override { lines += message + "\n"; }
    void Clear() override {}

    // Takes an expression, not statements, since the text goes between the parentheses of
    // JSON.stringify. That keeps types apart in the result: the text v comes back with quotes,
    // while false and null come back bare.
    static std::string Run(const std::string& script) {
        return EvaluateScript("JSON.stringify(" + script + ")", "").toString().toStdString();
    }

    std::string lines;
};

} // namespace

TEST_F(ScriptFunctions, KeepTextsForPluginsButNotVelmosOwnSettings) {
    EXPECT_EQ(Run("Velmo.SaveAppData('k', 'v')"), "\"{}\"");
    EXPECT_EQ(Run("Velmo.RestoreAppData('k', 'x')"), "\"v\"");
    // The default is optional: an unknown key without one gives an empty text, not null.
    EXPECT_EQ(Run("Velmo.RestoreAppData('never')"), "\"\"");
    EXPECT_EQ(Run("Velmo.RestoreAppData('never', 'fallback')"), "\"fallback\"");
    // A default that is no text spoils the answer even though "k" is stored. The check below shows
    // that no console line reports it.
    EXPECT_EQ(Run("Velmo.RestoreAppData('k', 5)"), "null");
    EXPECT_THAT(lines, testing::Not(HasSubstr("unable to retrieve")));

    Velmo::Plugins::SetInstalledPluginList({"https://a.example"});
    // The save answers as usual but must not reach the program's own setting of that name, or a
    // plug-in could install others.
    Run("Velmo.SaveAppData('InstalledPlugins', '[\"https://evil.example\"]')");
    Run("Velmo.SaveAppData('PluginCacheType', '2')");
    EXPECT_EQ(Run("Velmo.GetInstalledPlugins()"), R"(["https://a.example"])");
    EXPECT_EQ(Velmo::Plugins::GetPluginCacheType(), 0);
    // Reading is open where writing is not: a value set through its proper function can be read
    // back as text.
    Run("Velmo.SetPluginCacheType(7)");
    EXPECT_EQ(Run("Velmo.RestoreAppData('PluginCacheType')"), "\"7\"");
}

TEST_F(ScriptFunctions, UninstallOnlyWhatIsInstalled) {
    std::vector<std::string> heard;
    Velmo::MessageListener listener;
    // The message is how the rest of the program learns of a removal, so it must come for real
    // removals alone.
    listener.On(Velmo::kUninstallPlugin, [&heard](const std::string& url) { heard.push_back(url); });

    // With an empty list the call ends quietly; the complaint is for a list that lacks the
    // address.
    EXPECT_EQ(Run("Velmo.UninstallPlugin('https://a.example')"), "\"{}\"");
    EXPECT_THAT(lines, testing::Not(HasSubstr("does not exist")));
    Velmo::Plugins::SetInstalledPluginList({"https://a.example", "https://b.example", "https://c.example"});
    // Differs from an installed address only by its capital A: addresses are compared letter by
    // letter.
    Run("Velmo.UninstallPlugin('https://A.example')");
    EXPECT_THAT(lines, HasSubstr("The provided plugin does not exist!"));
    EXPECT_TRUE(heard.empty());
    Run("Velmo.UninstallPlugin('https://b.example')");
    // The list is stored as JSON text, and taking out the middle entry leaves the others in order.
    EXPECT_EQ(QSettings().value("Plugins/InstalledPlugins").toString(), R"(["https://a.example","https://c.example"])");
    EXPECT_EQ(heard, std::vector<std::string>{"https://b.example"});
}

TEST_F(ScriptFunctions, AnswerWithoutAWindowOrAService) {
    EXPECT_EQ(Run("Velmo.FileName()"), "\"\"");
    EXPECT_EQ(Run("Velmo.PlugIn.SetIcon('https://a.example', 'T', 'B', 'i.png')"), "\"{}\"");
    EXPECT_EQ(Run("Velmo.PlugIn.SetToolTip('T', 'B', 'tip')"), "\"{}\"");
    EXPECT_EQ(Run("Velmo.IsVelmoConsoleApp()"), "false");
    EXPECT_EQ(Run("Velmo.LoadDLL('/no/such/addin.so')"), "false");
    EXPECT_EQ(Run("Velmo.PluginCacheType.NoCache"), "2");
    EXPECT_EQ(Run("VelmoHelpers.Plugins.FetchNearestWeatherStations(47.4, 8.5)"), "null");
    EXPECT_EQ(Run("VelmoHelpers.Plugins.FetchDashboardWidgets()"), "null");
    EXPECT_EQ(Run("VelmoHelpers.Plugins.FetchWidgetsForStation('s')"), "null");
    // The call passes just the station. The report names widgetIds, and no line about
    // widgetVersions follows it.
    EXPECT_THAT(lines, HasSubstr("unable to retrieve widgetIds"));
    EXPECT_THAT(lines, testing::Not(HasSubstr("unable to retrieve widgetVersions")));
}

TEST_F(ScriptFunctions, NameTheTypeOfAnArgumentThatCannotBeRead) {
    // Each expected line names the function, the parameter and its C++ type, in that order.
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"Velmo.SaveAppData(5, 'v')", "Velmo.SaveAppData unable to retrieve key of type I18nString"},
        {"Velmo.SaveAppData('k')", "Velmo.SaveAppData unable to retrieve value of type I18nString"},
        {"Velmo.OpenURL()", "Velmo.OpenURL unable to retrieve urlStr of type I18nString"},
        {"Velmo.LoadDLL(7)", "Velmo.LoadDLL unable to retrieve DLLFileName of type I18nString"},
        // The cache types are numbers, which a text is not, even one that holds a number.
        {"Velmo.SetPluginCacheType('1')",
         "Velmo.SetPluginCacheType unable to retrieve cacheType of type QWebEngineProfile::HttpCacheType"},
        {"Velmo.Kinetra.GetKTGFileName()", "Velmo.Kinetra.GetKTGFileName unable to retrieve historyId of type size_t"},
        // The only wait flag that must be given.
        {"Velmo.Kinetra.LaunchKinetraSandboxForEdit(5)",
         "Velmo.Kinetra.LaunchKinetraSandboxForEdit unable to retrieve waitForKinetraLoadedGraph of type bool"},
    };
    for (const auto& [call, line] : cases) {
        // Emptied before each call so that the comparison covers the whole output: exactly one
        // line, with nothing before or after it.
        lines.clear();
        EXPECT_EQ(Run(call), "null") << call;
        EXPECT_EQ(lines, "ERROR: " + std::string(line) + "\n") << call;
    }
    // The refused calls must leave no trace: the cache type is still 0, and the key "k" was not
    // saved without its value.
    EXPECT_EQ(Velmo::Plugins::GetPluginCacheType(), 0);
    EXPECT_TRUE(QSettings().value("Plugins/k").isNull());
    EXPECT_EQ(Run("Velmo.SetPluginCacheType(1)"), "\"{}\"");
    EXPECT_EQ(Velmo::Plugins::GetPluginCacheType(), 1);
}

TEST_F(ScriptFunctions, KinetraNeedsTheWindowsPanelAndWaitsOnlyInTestRuns) {
    // Each of these works on the panel, which does not exist without a window, so they answer
    // false with readable arguments.
    for (const char* call :
         {"Velmo.Kinetra.AddVelmoKinetraStartTemplate(true)", "Velmo.Kinetra.AddKTGInstance('a.ktg')",
          "Velmo.Kinetra.EditSourceGraph('a.ktg')", "Velmo.Kinetra.FinishSelection({})"})
        EXPECT_EQ(Run(call), "false") << call;
    EXPECT_EQ(Run("Velmo.Kinetra.WaitForKinetraForTesting(Gryph.INVALID_ID, true, true, true)"), "true");
    EXPECT_EQ(Run("Velmo.Kinetra.ClearKinetraRunners()"), "\"{}\"");
    EXPECT_THAT(lines, testing::Not(HasSubstr("unable to retrieve")));
}

TEST_F(ScriptFunctions, APageHearsWhatItSubscribesAsOneCompactLineUntilItLeaves) {
    std::vector<std::string> heard;
    // Held by pointer so that the test can end the bridge while messages still go out.
    auto bridge = std::make_unique<PluginInterface>(nullptr);
    QObject::connect(bridge.get(), &PluginInterface::VelmoMessage,
                     [&heard](const QString& text) { heard.push_back(text.toStdString()); });
    bridge->SubscribeMessage("kUninstallPlugin");
    // An unknown name is passed over and does not disturb the subscription made before it.
    bridge->SubscribeMessage("kNoSuchMessage");
    Velmo::kUninstallPlugin.Broadcast(std::string("https://a.example/\"ü\""));
    bridge->UnsubscribeMessage("kUninstallPlugin");
    Velmo::kUninstallPlugin.Broadcast(std::string("unheard"));
    // Brings back the message that was just unsubscribed, so "all" is heard although "unheard" was
    // not.
    bridge->SubscribeAllMessages();
    Velmo::kUninstallPlugin.Broadcast(std::string("all"));
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"msg":"kUninstallPlugin","payload":"https://a.example/\"ü\""})",
                                               R"({"msg":"kUninstallPlugin","payload":"all"})"}));
    // A page that has gone must not be called.
    bridge.reset();
    Velmo::kUninstallPlugin.Broadcast(std::string("gone"));
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(ScriptFunctions, ListenersGetPayloadsIntactAndCanLeave) {
    // The handlers run as methods of their listener, which lets "this" unsubscribe in the middle
    // of a delivery. The second listener throws each time; that must neither keep the payload from
    // the first nor remain as an uncaught exception.
    EvaluateScript(R"(
        var heard = [];
        var listener = Velmo.Messaging.NewMessageListener();
        listener.kUninstallPlugin = function (url) {
            heard.push(url);
            if (url === "last")
                this.UnsubscribeMessage("kUninstallPlugin");
        };
        listener.SubscribeMessage("kUninstallPlugin");
        listener.SubscribeMessage("kNoSuchMessage");
        var other = Velmo.Messaging.NewMessageListener();
        other.kUninstallPlugin = function () { throw new Error("a listener's own fault"); };
        other.SubscribeMessage("kUninstallPlugin");
    )",
                   "");
    // If the payload were pasted into script text unescaped, its quote would end the string early
    // and the rest would add another entry to "heard".
    const std::string tricky = "it's \"quoted\" \\ and\nbroken'); heard.push('injected";
    Velmo::kUninstallPlugin.Broadcast(tricky);
    Velmo::kUninstallPlugin.Broadcast("last");
    Velmo::kUninstallPlugin.Broadcast("unheard");
    // The payload above and "last"; the third broadcast comes after the listener has left.
    EXPECT_EQ(EvaluateScript("heard.length", "").toInt32(), 2);
    EXPECT_EQ(EvaluateScript("heard[0]", "").toString().toStdString(), tricky);
    EXPECT_FALSE(HasUncaughtScriptException());
}

TEST_F(ScriptFunctions, NamespacesListOnlyTheirFunctionsAndServeEveryCallerAlike) {
    const std::string gryph = Run("Object.keys(Gryph)");
    EXPECT_THAT(gryph, HasSubstr("\"APIAddBox\""));
    EXPECT_THAT(gryph, HasSubstr("\"Utils\""));
    // Names that the object behind the namespace may bring along, such as Qt's "destroyed" and
    // "objectName", must not show up among the script functions.
    for (const char* foreign : {"destroyed", "InstallPlugin", "CallAPI", "objectName"})
        EXPECT_THAT(gryph, testing::Not(HasSubstr(foreign))) << foreign;
    EXPECT_THAT(Run("Object.keys(Velmo)"), testing::Not(HasSubstr("destroyed")));
    // CallAPI, which Gryph's listing above leaves out, can still be called, on Velmo as well as on
    // the nested Kinetra. The two typeof results join into one text.
    EXPECT_EQ(Run("typeof Velmo.CallAPI + typeof Velmo.Kinetra.CallAPI"), "\"functionfunction\"");

    // The plug-in functions are callable as the socket calls them, not only from scripts.
    const std::string url = "http://127.0.0.1:9/unreachable";
    // "TestAPI" names the function, and the other keys give its arguments by parameter name.
    json install{{"TestAPI", "Velmo.InstallPlugin"}, {"url", url}};
    EXPECT_EQ(ScriptQtAPI::Instance()->GetScriptInstance()->CallAPI(install), "\"{}\"");
    EXPECT_EQ(Velmo::Plugins::GetInstalledPluginList(), std::set<std::string>{url});
    // A malformed address does not change the answer of the call; the complaint goes to the
    // console.
    json load{{"TestAPI", "Velmo.LoadPlugin"}, {"url", "not an address"}};
    EXPECT_EQ(ScriptQtAPI::Instance()->GetScriptInstance()->CallAPI(load), "\"{}\"");
    EXPECT_THAT(lines, HasSubstr("Malformed URL."));
    json dialog{{"TestAPI", "Velmo.CreateDialogBox"}, {"JSON", "{}"}};
    EXPECT_EQ(ScriptQtAPI::Instance()->GetScriptInstance()->CallAPI(dialog), "\"{}\"");
}

TEST_F(ScriptFunctions, APagesFailingCallAnswersTheErrorAndNeverStopsInTheDebugger) {
    // As the window has it: with the debugger attached.
    TerminateScripting();
    EnsureScriptingInitialized(false);
    bool debuggerShown = false;
    // A debugger that stops on an error would hold up the call below. The timer then still fires
    // from the debugger's event loop, notes the window and presses Continue, so the test fails by
    // its flag instead of hanging.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&debuggerShown] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->windowTitle().contains("Debugger"))
                continue;
            debuggerShown = true;
            // Its actions belong to the debugger and show in the window's bars.
            for (QWidget* bar : window->findChildren<QWidget*>())
                for (QAction* action : bar->actions())
                    if (action->text().remove('&') == "Continue")
                        return action->trigger();
        }
    });
    watchdog.start(50);

    PluginInterface bridge(nullptr);
    // The page gets the error as the answer to its call, and the console gets the same text with a
    // lead-in.
    EXPECT_EQ(bridge.CallMethod("NoSuch.fn", "").toStdString(), "ReferenceError: Can't find variable: NoSuch");
    EXPECT_THAT(lines, HasSubstr("A plug-in page's call failed: ReferenceError: Can't find variable: NoSuch"));
    // Arguments travel as script text: the dangling comma already fails at parsing, while 'a'
    // alone gives "A" in JSON quotes.
    EXPECT_THAT(bridge.CallMethod("Velmo.Utils.ToUpper", "'a', ").toStdString(), testing::StartsWith("SyntaxError"));
    EXPECT_EQ(bridge.CallMethod("Velmo.Utils.ToUpper", "'a'").toStdString(), "\"A\"");
    EXPECT_EQ(bridge.CallMethod("Velmo.Model.IsModified", "").toStdString(), "false");
    // Checked last, so it covers the failing calls and the successful ones.
    EXPECT_FALSE(debuggerShown);
}
