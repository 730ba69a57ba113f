/*
 * These tests cover the script engine, the test runner and the socket that lets other processes
 * call the API. The fixture starts scripting on a scratch folder and registers itself as a console
 * log, so most checks compare the lines that a script or run has logged. Socket calls are carried
 * out on the test's own thread while it serves events. A test must therefore wait with WaitFor(),
 * or make blocking client calls on another thread.
 */
#include "core/ipc/CmdProcessor.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"
#include "gryph/model/Model.h"
#include "testing/CoreFixture.h"
#include "testing/TestApplication.h"
#include "ui/plugins/JSAPIClient.h"
#include "ui/plugins/JSAPIServer.h"
#include "ui/scripting/BatchModes.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QMainWindow>
#include <QScriptEngineDebugger>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace Velmo::IPC;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// The fixture is its own log: whatever the console gets ends up in `lines`, in order.
class ScriptingTest : public CoreFixture, public IConsoleLog {
protected:
    // `root` and `lines` have their initial values before this body runs, so both can be used
    // here.
    ScriptingTest() {
        InitializeScripting(root, true);
        AddConsoleLog(this);
    }

    // The log is taken out first, so that nothing logged during the shutdown reaches an object
    // that is going away.
    ~ScriptingTest() override {
        RemoveConsoleLog(this);
        TerminateScripting();
    }

    /// Keeps the lines without the scratch folder and the times.
    void Log(const std::string& category, const std::string& message, const std::string& source) override {
        const QString line = QString::fromStdString(JoinConsoleLine(category, message, source)).remove(root.c_str());
        // Times differ at each run, so "in 0.25s" becomes "in #s" and "S:0.25" becomes "S:#". The
        // e and the minus sign in the class take in times such as 1e-05.
        lines.push_back(std::regex_replace(line.toStdString(), std::regex(R"((S:|in )[0-9.e-]+)"), "$1#"));
    }

    void Clear() override { lines.clear(); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = root + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a script reads it.
        std::ofstream(path) << text;
        return path;
    }

    // The name "a.js" is the source of the script, which is why expected log lines begin with it.
    static std::string Evaluate(const std::string& text) {
        return EvaluateScript(text, "a.js").toString().toStdString();
    }

    void WriteHooks() { Write("_pretest.jst", "function pretest() { return 1; } function posttest() { return 1; }"); }

    // Starts with an empty log, so the checks see this run alone. The answer is the number of
    // failed tests, 0 for a pass.
    int RunFile(const std::string& name, const std::string& text) {
        lines.clear();
        TestRunState state{.path = Write(name, text), .rootDirectory = root};
        return RunTestMode(state);
    }

    /// Sends a line and serves the socket until a line comes back.
    static std::string Ask(const Descriptor& socket, const std::string& line) {
        SendLine(socket, line);
        return Receive(socket, 1);
    }

    /// Serves the socket until that many lines have come back.
    static std::string Receive(const Descriptor& socket, long count) {
        std::string answer;
        EXPECT_TRUE(WaitFor([&] {
            // Reads without blocking, because this thread also has to run the server. It stops at
            // the last line wanted, and later bytes stay in the socket for the next call.
            for (char c = 0; std::ranges::count(answer, '\n') < count && recv(socket.Get(), &c, 1, MSG_DONTWAIT) == 1;)
                answer += c;
            return std::ranges::count(answer, '\n') == count;
        }));
        return answer;
    }

    std::string root = TempPath("tests");
    std::vector<std::string> lines;
};

// The two modules require each other, so loading must end although `util` is not finished when
// `other` asks for it. "loading" is logged once, although `util` is required by three calls. The
// module that doesn't exist joins as an empty text, hence the comma at the end of the result.
TEST_F(ScriptingTest, RequireSearchesFromTheCallerAndLoadsOnce) {
    Write("lib/util.js", "console.log('loading'); var local = 1; exports.other = require('other');");
    Write("lib/other.js", "require('util'); exports = 5;");
    const std::string script = Write("deep/a.js", "[require('lib/util').other, require('../lib/util') === "
                                                  "require('lib/util'), typeof local, require('none')].join()");
    EXPECT_EQ(EvaluateScriptFile(script).toString(), "5,true,undefined,");
    EXPECT_THAT(lines, ElementsAre("/deep/a.js:loading"));
    EXPECT_EQ(EvaluateScriptFile(root + "/none.js").toInt32(), kScriptFileUnreadable);
}

// Text that reads as a bool or a number is converted, so 'true' and '0' are accepted. A value that
// can't be converted, a missing argument and a box without size each give null and one line in the
// log.
TEST_F(ScriptingTest, BadArgumentsAndBadResultsAreLoggedAndAnswerNull) {
    EXPECT_EQ(Evaluate("Velmo.Testing.UpdateUI('true')"), "{}");
    EXPECT_EQ(Evaluate("Velmo.Model.GetGroupHistoryName('0')"), "Main Sketch");
    EXPECT_EQ(Evaluate("Velmo.UndoManagement.GetCurrentState()"), "4294967295");
    EXPECT_EQ(Evaluate("Velmo.Testing.UpdateUI('yes')"), "null");
    EXPECT_EQ(Evaluate("Velmo.Model.SetObjectName()"), "null");
    EXPECT_EQ(Evaluate("Gryph.APIAddBox(0, [0, 0, 0], [0, 0, 0])"), "null");
    EXPECT_THAT(lines, ElementsAre("a.js:ERROR: Velmo.Testing.UpdateUI unable to retrieve bUpdate of type bool",
                                   "a.js:ERROR: Velmo.Model.SetObjectName unable to retrieve history of type size_t",
                                   testing::StartsWith("a.js:Gryph.Result:")));

    // An unknown function called through CallAPI() is no null: it answers an empty object and
    // shows a notification.
    EXPECT_EQ(Evaluate("Velmo.Model.CallAPI('nonsense')"), "{}");
    EXPECT_THAT(notifications, ElementsAre("Script error: nonsense"));
}

// `a.js` leaves a global variable and a changed unit behind, and `sub/c.js` passes only if it sees
// neither. The files of a folder run before its subfolders, without regard to case. "local" counts
// one folder's own tests, "recursive" those below it too: 1 of 2 in the root, 2 of 3 with `sub`.
TEST_F(ScriptingTest, ADirectoryRunReportsItsProgress) {
    WriteHooks();
    Write("a.js", "leftover = 1; function runtest() { Velmo.Model.SetUnitTypeCurrent(1); return true; }");
    Write("B.js", "function runtest() {\n reportTestResult('FAIL'); }");
    Write("sub/c.js", "function runtest() { return typeof leftover == 'undefined' && !Velmo.Model.IsModified(); }");
    Write("Failing_x/d.js", "");
    // Runs once after the whole run, so its output is the last line.
    Write("_posttest.jst", "function PostTestsRun() { console.log('done'); }");
    TestRunState state{.rootDirectory = root, .isDirectory = true, .recursive = true};
    EXPECT_EQ(RunTestMode(state), 1);
    EXPECT_THAT(lines, ElementsAre("Directory starting <>", "Script starting </a.js> [1/2]",
                                   "Script finished </a.js> PASSED in #s. (P:1/F:0/S:#).",
                                   "Script starting </B.js> [2/2]", "/B.js:FAIL:runtest() @ line 2",
                                   "/B.js:runtest FAILED!", "Script finished </B.js> FAILED in #s. (P:1/F:1/S:#).",
                                   "Directory finished <> local (P:1/F:1/S:#)", "Directory skipped  </Failing_x>",
                                   "Directory starting </sub>", "Script starting </sub/c.js> [1/1]",
                                   "Script finished </sub/c.js> PASSED in #s. (P:2/F:1/S:#).",
                                   "Directory finished </sub> local (P:1/F:0/S:#)",
                                   "Directory finished </sub> recursive (P:1/F:0/S:#)",
                                   "Directory finished <> recursive (P:2/F:1/S:#)", "Failed test: /B.js", ":done"));
}

TEST_F(ScriptingTest, ATestReplacesTheModelOfTheTestBeforeButAsksForAnyOther) {
    WriteHooks();
    const std::string edits = "function runtest() { Gryph.APIAddBox(0, [0, 0, 0], [1, 1, 1]); return true; }";
    EXPECT_EQ(RunFile("a.js", edits), 0);
    // The model is modified by the test before, and it is replaced without a question.
    EXPECT_EQ(RunFile("a.js", edits), 0);
    EXPECT_TRUE(notifications.empty());

    // The user's edit since: nobody is there to say yes, so the model stays and the test does not run.
    Gryph::ObjectID body = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APIAddBox(0, {5, 5, 5}, {6, 6, 6}, body));
    // The refused test counts as one failure, and the body that was added by hand has to be alive
    // afterwards.
    EXPECT_EQ(RunFile("a.js", edits), 1);
    EXPECT_THAT(lines, Contains(HasSubstr("The test did not run, as the model was kept: ")));
    bool alive = false;
    ASSERT_TRUE(Gryph::APIIsObjectLiveReadOnly(0, body, alive));
    EXPECT_TRUE(alive);
    // From here the question is answered with yes, and the same test runs.
    Velmo::UI::SetNativeShowConfirmationDialog([](auto...) { return true; });
    EXPECT_EQ(RunFile("a.js", edits), 0);
}

// Without hooks the pretest fails, and the test with it. An exception in `runtest` or in the
// script's own `posttest` fails it too.
TEST_F(ScriptingTest, ExceptionsAndMissingHooksFailATest) {
    EXPECT_EQ(RunFile("t.js", "function runtest() { return true; }"), 1);
    EXPECT_THAT(lines, Contains("/t.js:pretest FAILED!"));
    WriteHooks();
    EXPECT_EQ(RunFile("t.js", "function runtest() {\n throw 5; }"), 1);
    EXPECT_THAT(lines, Contains("/t.js:uncaught exception at line 2: 5"));
    EXPECT_EQ(RunFile("t.js", "function runtest() { return true; } function posttest() { throw 5; }"), 1);
    // An exception while the file loads does not fail the test, as `runtest` is declared all the
    // same. The quote in the name checks that the path is escaped where it becomes part of a
    // script.
    EXPECT_EQ(RunFile("qu\"ote.js", "function runtest() { return true; } throw 'at load time';"), 0);
}

TEST_F(ScriptingTest, AScriptThatTheDebuggerHoldsEndsWhenStoppedOrWhenTheDebuggerIsClosed) {
    // Before, the script stayed held: the evaluation never returned, and the editor stayed busy. Stopped, the script
    // ends in its endless loop; let go by closing the window, it runs on to its end or to its exception.
    struct Case {
        const char* script;
        // True to close the debugger's window, false to abort the evaluation.
        bool closes;
        // The value of `reached` afterwards, which shows how far the script came.
        const char* reached;
    };
    for (const auto& [script, closes, reached] : {Case{"var reached = 1; debugger; for (;;) reached = 2;", false, "2"},
                                                  Case{"var reached = 1; debugger; reached = 3;", true, "3"},
                                                  Case{"var reached = 1; foo.bar(); reached = 3;", true, "1"}}) {
        SCOPED_TRACE(testing::Message() << script << (closes ? " closed" : " stopped"));
        // A new engine for each case, so `reached` can't be left over from the one before.
        CreateScriptEngine(root, false);
        QScriptEngineDebugger* debugger = GetScriptDebugger();
        ASSERT_TRUE(debugger);
        bool held = false;
        // Queued, so that it comes in the debugger's own event loop, as a user's click would.
        QObject::connect(
            debugger, &QScriptEngineDebugger::evaluationSuspended, debugger,
            [&, closes = closes] {
                held = true;
                // `closes` is captured as a copy of its own, since it is a structured binding.
                if (closes)
                    debugger->standardWindow()->close();
                else
                    AbortScriptEvaluation();
            },
            Qt::QueuedConnection);
        EvaluateScript(script, "a.js");
        EXPECT_TRUE(held);
        // The last case ends in an exception, which is cleared before the next evaluation asks for
        // `reached`.
        ClearScriptExceptions();
        // Aborted in the loop it is 2; let go it runs on to 3; after the exception at `foo.bar()`
        // it is still 1.
        EXPECT_EQ(Evaluate("reached"), reached);
        EXPECT_FALSE(IsScriptEvaluating());
    }
}

// A model file is a test of its own. Without a result file it passes when it can be opened; with
// one, the values named there are compared. The triangle has an area of 2 x 2 / 2 = 2, so an
// expected 3 fails and the log shows both numbers.
TEST_F(ScriptingTest, AModelFileIsComparedWithItsResult) {
    WriteHooks();
    const std::string triangle = "v 0 0 0\nv 2 0 0\nv 0 2 0\nf 1 2 3\n";
    EXPECT_EQ(RunFile("m.obj", triangle), 0);
    EXPECT_EQ(RunFile("m.obj", "nonsense"), 1);
    Write("m.result", R"({"counts": {"Body": 0}, "area": 2, "box": {"max": [2, 2, 0]}})");
    EXPECT_EQ(RunFile("m.obj", triangle), 0);
    Write("m.result", R"({"area": 3})");
    EXPECT_EQ(RunFile("m.obj", triangle), 1);
    EXPECT_THAT(lines, Contains("/m.obj:FAIL:area is 2.0, expected 3"));
}

TEST_F(ScriptingTest, TheExitCodeShowsAMissingDirectoryAndNeverWrapsAround) {
    TestRunState missing{.path = root + "/none", .isDirectory = true};
    EXPECT_EQ(RunTestMode(missing), 1);
    EXPECT_THAT(lines, Contains(HasSubstr("/none")));
    // The empty script fails as well, which makes 256 failures. An exit code has 8 bits, in which
    // 256 would become 0 and look like a success, so the answer stops at 254.
    TestRunState many{.path = Write("t.js", ""), .failedCount = 255};
    EXPECT_EQ(RunTestMode(many), 254);
}

TEST_F(ScriptingTest, AnotherUsersSetUpScriptIsSkipped) {
    WriteHooks();
    // Lies one folder above the tests, next to nothing else that the run needs.
    const std::string planted = Write("../_pretest.jst", "console.log('planted');");
    // Giving a file to another user takes root's rights, so without them the test is skipped.
    if (chown(planted.c_str(), 12345, 12345) != 0)
        GTEST_SKIP() << "Only root can make a file of another user.";
    EXPECT_EQ(RunFile("t.js", "function runtest() { return true; }"), 0);
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("planted"))));
}

TEST_F(ScriptingTest, TheSocketSurvivesGarbageAndANewEngine) {
    const Descriptor socket = Connect(JSAPIServer::kPipeName);
    // Brackets nested 100000 deep have to be answered like any line that is no JSON, without using
    // up the stack.
    const std::string deep = R"({"TestAPI": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& garbage :
         {std::string("\xff{{"), deep, std::string("[1]"), std::string(R"({"cmd": 5})"),
          std::string(R"({"cmd": "connect", "params": {"pipeName": "../velmo/VelmoJSAPIServer"}})")})
        SendLine(socket, garbage);
    // Each line that is no JSON, or no call or command, is answered; the connection has none.
    const std::string noJson = R"({"cmd":"APIResult","params":{"error":"The line is no JSON.","result":"API FAILED"}})";
    const std::string noCall =
        R"({"cmd":"APIResult","params":{"error":"The line is neither a call nor a command.","result":"API FAILED"}})";
    EXPECT_EQ(Receive(socket, 4), noJson + "\n" + noJson + "\n" + noCall + "\n" + noCall + "\n");
    EXPECT_EQ(Ask(socket, R"({"TestAPI": "No.Such"})"), R"({"cmd":"APIResult","params":{"result":"API FAILED"}})"
                                                        "\n");
    EXPECT_EQ(std::ranges::count(lines, "Velmo JS API server failed to parse command. "), 2);
    EXPECT_THAT(lines, Contains("Velmo JS API server cannot open the reply pipe ../velmo/VelmoJSAPIServer"));
    // A command that cannot be handled is logged and answered, and ends nothing.
    EXPECT_EQ(Ask(socket, R"({"cmd": "failed", "reason": 5})"),
              R"({"cmd":"APIResult","params":{"error":"The command could not be handled.","result":"API FAILED"}})"
              "\n");
    EXPECT_EQ(lines.back(), R"(Velmo JS API server failed to parse command: {"cmd":"failed","reason":5})");

    // The engine is replaced while the client stays connected, and the same socket must reach the
    // new one.
    InitializeScripting(root, true);
    EXPECT_THAT(Ask(socket, R"({"TestAPI": "Velmo.NewFile", "discard": true})"), HasSubstr(R"("result":true)"));
    Evaluate("Velmo.StartVelmoJSAPIClient()");
    EXPECT_EQ(lines.back(), "Already Velmo JS API server");
}

TEST_F(ScriptingTest, ASecondProcessSaysThatTheSocketIsServedAlready) {
    // Gives up the lock that the fixture's own server holds, so that the test can take it in the
    // place of another process.
    TerminateScripting();
    // The lock is the live server's: it goes with its process, never with a file left behind.
    const Descriptor held = TryLock(JSAPIServer::kPipeName);
    ASSERT_TRUE(held);
    InitializeScripting(root, true);
    EXPECT_FALSE(JSAPIServer::IsServing());
    EXPECT_THAT(lines, Contains("Velmo JS API server not started: another running Velmo serves " +
                                GetPipePath(JSAPIServer::kPipeName)));
}

// With no events served the queue fills up: of 1005 calls 1000 wait and 5 are refused. When the
// client has gone, the calls still waiting must be dropped, and a later client must get its
// answer.
TEST_F(ScriptingTest, TheSocketRefusesCallsPastWhatMayWaitRunsThemBetweenEventsAndDropsThoseOfAClientGone) {
    // Counts the records of all histories. Divided by what one box adds, the difference tells how
    // many calls have run.
    const auto records = [] {
        std::size_t count = 0;
        for (const Gryph::HistoryID history : Gryph::CurrentModel().HistoryIds())
            count += Gryph::CurrentModel().Get(history).Records().size();
        return count;
    };
    const std::string box = R"({"TestAPI": "Gryph.APIAddBox", "history": 0, "min": [0, 0, 0], "max": [1, 1, 1]})";
    std::optional<Descriptor> socket = Connect(JSAPIServer::kPipeName);
    const std::size_t start = records();
    ASSERT_THAT(Ask(*socket, box), HasSubstr("result"));
    const std::size_t perBox = records() - start;
    ASSERT_GT(perBox, 0u);

    // This thread runs the calls, so none runs while they come in: the first thousand wait, the rest are refused.
    constexpr int kWaiting = 1000;
    constexpr int kRefused = 5;
    // Sends from another thread, as a send can block when the socket's buffer is full while this
    // thread is reading the refusals.
    std::thread sender([&] {
        for (int index = 0; index < kWaiting + kRefused; ++index)
            SendLine(*socket, box);
    });
    std::string refusals;
    for (int index = 0; index < kRefused; ++index)
        refusals += R"({"cmd":"APIResult","params":{"error":"Too many calls wait to run: read the answers before )"
                    R"(sending more.","result":"API FAILED"}})"
                    "\n";
    // Read without serving events, which would run calls.
    std::string received(refusals.size(), '\0');
    timeval wait{.tv_sec = 60, .tv_usec = 0};
    // If a refusal is missing, the read ends after 60 seconds and the comparison fails, where it
    // would otherwise hang.
    setsockopt(socket->Get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(recv(socket->Get(), received.data(), received.size(), MSG_WAITALL), ssize_t(refusals.size()));
    sender.join();
    EXPECT_EQ(received, refusals);

    // Something else that the window has to do comes between the calls; then the client goes.
    std::optional<std::size_t> boxesAtEvent;
    // Due at once, so it comes as soon as events are served again. It notes how many boxes exist
    // and then closes the client's connection.
    QTimer::singleShot(0, [&] {
        boxesAtEvent = (records() - start) / perBox;
        socket.reset();
    });
    ASSERT_TRUE(WaitFor([&] { return boxesAtEvent.has_value(); }));
    // The count includes the box made before the flood, so at most two of the waiting calls may
    // run before the timer does.
    EXPECT_LE(*boxesAtEvent, 3u);
    // What it left waiting is not run: a later client's call is answered after the queue is through.
    const Descriptor later = Connect(JSAPIServer::kPipeName);
    EXPECT_THAT(Ask(later, R"({"TestAPI": "Velmo.Utils.ToUpper", "text": "a"})"), HasSubstr(R"("result":"A")"));
    // One more is allowed for a call that was already under way when the client went.
    EXPECT_LE((records() - start) / perBox, *boxesAtEvent + 1);
}

TEST_F(ScriptingTest, AClientGetsAnyResultAsJsonText) {
    JSAPIClient client;
    // Call() blocks until the answer is there, so it runs on another thread while this one serves
    // the events that produce it.
    auto answers = std::async(std::launch::async, [&] {
        return std::vector{client.Call(R"({"TestAPI": "Velmo.Model.IsModified"})"), client.Call(R"({"TestAPI": "No"})"),
                           client.Call("{}"), client.Call(R"({"TestAPI": "Velmo.Utils.ToUpper", "text": "a"})")};
    });
    ASSERT_TRUE(WaitFor([&] { return answers.wait_for(0s) == std::future_status::ready; }));
    // Results come as JSON text, so a string keeps its quotes. An unknown function and an object
    // without a call both give the plain words API FAILED.
    EXPECT_THAT(answers.get(), ElementsAre("false", "API FAILED", "API FAILED", "\"A\""));
}

// The answer to the first call is made after the client has given up on it. It must be thrown away
// and not be taken for the answer to the next call, which would give "LATE" where "NEXT" is
// expected.
TEST_F(ScriptingTest, AClientDropsAnAnswerThatComesTooLate) {
    JSAPIClient client(200ms);
    // This thread is the server's too, so it cannot answer now.
    EXPECT_EQ(client.Call(R"({"TestAPI": "Velmo.Utils.ToUpper", "text": "late"})"), "API FAILED");
    auto answer = std::async(std::launch::async, [&] {
        std::string text = "API FAILED";
        // Tries again after a timeout: 300 attempts of 200 ms are about a minute at most.
        for (int attempt = 0; attempt < 300 && text == "API FAILED"; ++attempt)
            text = client.Call(R"({"TestAPI": "Velmo.Utils.ToUpper", "text": "next"})");
        return text;
    });
    ASSERT_TRUE(WaitFor([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), "\"NEXT\"");
}
