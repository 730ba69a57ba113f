/*
 * Runs a single test or a tree of them and adds the results to the caller's TestRunState.
 * RunTestScript is the path for each test: it prepares the engine and an empty model, then
 * RunTestStages runs the set-up scripts and hook, `runtest()`, and the tear-down scripts and hook.
 * Model files get a generated `runtest()`, so they pass through the same stages as JavaScript
 * tests. Stop requests and the filter are looked at between tests, not within one. The last test's
 * revision and the update flag are shared by all runs in the process.
 */
#include "ui/scripting/ScriptTestRunner.h"

#include "core/app/AppMessages.h"
#include "core/app/Testing.h"
#include "core/cameras/View.h"
#include "core/document/Document.h"
#include "core/files/Files.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/scripting/ScriptArguments.h"
#include "lingvel/I18N.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using Gryph::Scripting::ToStringLiteral;

constexpr QDir::SortFlags kTestOrder = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;

bool updateUI = true;

/// The document's revision when the last test ended. A model still at it is the tests' own, which the next test
/// replaces without asking; any other may be the user's unsaved work.
std::optional<std::uint64_t> testsRevision;

/// Logs the parts as one line, with the numbers in the stream's default form.
template <class... Parts>
void LogLine(const Parts&... parts) {
    std::ostringstream line;
    // A new stream takes the global locale, which could add digit grouping or a decimal comma.
    line.imbue(std::locale::classic());
    (line << ... << parts);
    LogToConsoles(line.str());
}

/// The results since some moment, as the progress lines show them.
struct Score {
    std::uint64_t passed = 0;
    std::uint64_t failed = 0;
    double seconds = 0;
};

// With 12 tests passed now and 10 at the start, the score shows 2. Without a start it shows the
// totals held in the state.
Score ScoreSince(const TestRunState& state, const Score& start = {}) {
    return {state.passedCount - start.passed, state.failedCount - start.failed, state.elapsedSeconds - start.seconds};
}

std::ostream& operator<<(std::ostream& out, const Score& score) {
    return out << "(P:" << score.passed << "/F:" << score.failed << "/S:" << score.seconds << ")";
}

/// The folder and its ancestors, from the folder outward.
QStringList ListAncestors(const std::string& directory) {
    // For /a/b the list is /a/b, /a, /. The loop ends when cdUp() fails at the root.
    QDir folder(QDir(QString::fromStdString(directory)).canonicalPath());
    QStringList folders{folder.path()};
    while (folder.cdUp())
        folders.append(folder.path());
    return folders;
}

/// Anybody can put a file in /tmp, so only the scripts of the user, of root and of the test's owner are run.
void RunFolderScript(const QString& folder, const char* name, const std::string& testDirectory) {
    const QFileInfo script(QDir(folder), name);
    if (!script.exists())
        return;
    const uint owner = script.ownerId();
    if (owner == 0 || owner == geteuid() || owner == QFileInfo(QString::fromStdString(testDirectory)).ownerId())
        EvaluateScriptFile(script.filePath().toStdString());
    else
        LogToConsolesWithSource("skipped, since another user owns it", script.filePath().toStdString());
    // An exception left by a folder script would otherwise be taken by CheckStage for a failure of
    // the next stage.
    ClearScriptExceptions();
}

void RunPreTestScript(const std::string& directory) {
    const QStringList folders = ListAncestors(directory);
    // Goes from the root inward, so a script nearer to the test runs later and can redefine what
    // an outer one defined.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        RunFolderScript(*folder, "_pretest.jst", directory);
}

// Goes from the test's folder outward, the reverse of RunPreTestScript, and leaves out the file
// system's root.
void RunPostTestScript(const std::string& directory) {
    for (const QString& folder : ListAncestors(directory))
        if (!QDir(folder).isRoot())
            RunFolderScript(folder, "_posttest.jst", directory);
}

/// A stage of a test passes when its call answers neither zero nor an exception.
bool CheckStage(const QScriptValue& result, const std::string& failure, const std::string& testPath) {
    // The exception is checked first, since the result is then the thrown value. `true` converts
    // to 1 and passes; `undefined` converts to 0, so a `runtest()` that returns nothing fails.
    if (!HasUncaughtScriptException() && result.toInt32() != 0)
        return true;
    LogToConsolesWithSource(failure, testPath);
    ReportUncaughtScriptException(testPath);
    return false;
}

/// A hook that no folder script defined fails with the scripts that should have, not with the engine's complaint.
bool CallHook(const TestRunState& state, const std::string& hook, const std::string& failure,
              const std::string& testPath, const char* script) {
    // This skips only the hook calls; the folder scripts have already been run by the caller.
    if (state.skipPrePostCalls)
        return true;
    // `typeof` does not throw for an undeclared name, so a missing hook can be told from one that
    // fails.
    if (EvaluateScript("typeof " + hook + ";", testPath).toString() != "function") {
        LogToConsolesWithSource(failure, testPath);
        const QString missing = QTr("No %1 of the test's folder or of a folder above it defines %2(path).");
        LogToConsolesWithSource(missing.arg(script, QString::fromStdString(hook)).toStdString(), testPath);
        return false;
    }
    return CheckStage(EvaluateScript(hook + "(" + ToStringLiteral(testPath) + ");", testPath), failure, testPath);
}

bool RunPreTest(const TestRunState& state, const std::string& testPath, const std::string& testDirectory) {
    // The script global `testPath` holds the test's folder, not its file. It is set before the
    // folder scripts run so that they can use it.
    EvaluateScript("testPath = " + ToStringLiteral(testDirectory) + ";", testPath);
    RunPreTestScript(testDirectory);
    return CallHook(state, "pretest", Tr("pretest FAILED!"), testPath, "_pretest.jst");
}

void DefineRunTest(const std::string& testPath, const std::string& testDirectory) {
    const QFileInfo file(QString::fromStdString(testPath));
    const std::string suffix = file.suffix().toLower().toStdString();
    if (suffix == "js") {
        EvaluateScriptFile(testPath);
        // Reporting also clears the exception, so an error while loading does not fail the test by
        // itself. `runtest()` is still called, and that call throws if no such function was
        // defined.
        ReportUncaughtScriptException(testPath);
        return;
    }
    // For "part.stl" the expected result is "part.result" in the same folder. If there is none,
    // the generated call gets an empty path in its place.
    const std::string resultPath = testDirectory + "/" + file.completeBaseName().toStdString() + ".result";
    const bool hasResult = QFileInfo::exists(QString::fromStdString(resultPath));
    EvaluateScript("function runtest() {\nreturn Velmo.Testing.LoadFileAndCompare(" + ToStringLiteral(testPath) + ", " +
                       ToStringLiteral(suffix) + ", " + ToStringLiteral(hasResult ? resultPath : "") + ");}",
                   testPath);
}

bool RunTestStages(TestRunState& state, const std::string& testPath, const std::string& testDirectory) {
    if (!QFileInfo(QString::fromStdString(testPath)).isReadable()) {
        LogToConsolesWithSource(Tr("The test file cannot be read."), testPath);
        return false;
    }
    // A failed set-up ends the test here, so neither the body nor the tear-down runs.
    if (!RunPreTest(state, testPath, testDirectory))
        return false;
    DefineRunTest(testPath, testDirectory);

    // The time covers the call of `runtest()` alone, not the loading or the hooks; 1500 ms adds
    // 1.5 seconds.
    QElapsedTimer timer;
    timer.start();
    const QScriptValue result = EvaluateScript("runtest();", testPath);
    state.elapsedSeconds += static_cast<double>(timer.elapsed()) / 1000;
    // Judged before the tear-down, because CheckStage reports and clears an exception of the body
    // that would otherwise count against `posttest`. The tear-down still runs after a failed body,
    // and both must pass.
    const bool bodyPassed = CheckStage(result, Tr("runtest FAILED!"), testPath);

    RunPostTestScript(testDirectory);
    const bool tearDownPassed = CallHook(state, "posttest", Tr("posttest FAILED!"), testPath, "_posttest.jst");
    Velmo::kReset3DViewport.Broadcast();
    if (updateUI)
        QCoreApplication::processEvents();
    return bodyPassed && tearDownPassed;
}

bool RunTestScript(TestRunState& state, const std::string& testPath, bool noDebugger) {
    InitializeScripting(state.rootDirectory, noDebugger);
    // A test never runs on a model that was kept.
    if (!Velmo::NewFile(testsRevision == Velmo::Document::GetRevision())) {
        LogToConsoles(Tr("The test did not run, as the model was kept: ") + testPath);
        // A test that could not start counts as failed, so it also appears in the final list.
        ++state.failedCount;
        state.failedTests.push_back(testPath);
        return false;
    }
    const QString testDirectory = QFileInfo(QString::fromStdString(testPath)).absoluteDir().canonicalPath();
    const bool passed = RunTestStages(state, testPath, testDirectory.toStdString());
    // Read after the stages, so that edits made by the test and its hooks are included.
    testsRevision = Velmo::Document::GetRevision();
    // The conditional yields the counter itself, not a copy, so the increment changes the state.
    ++(passed ? state.passedCount : state.failedCount);
    if (!passed)
        state.failedTests.push_back(testPath);
    return passed;
}

// An empty filter accepts every path.
bool ShouldRun(const TestRunState& state, const std::string& path) {
    return !state.stopRequested && (!state.filter || state.filter(path));
}

// Case is ignored, so "Failing-old" is skipped while skipFailing is set. The folder that a run
// starts from is not checked, only those found below it.
bool IsSkippedFolder(const TestRunState& state, const QString& name) {
    const QString lower = name.toLower();
    return lower == "testutils" || lower == "gryphjs" || (state.skipFailing && lower.startsWith("failing"));
}

void RunTestFiles(TestRunState& state, const std::string& directory, const QStringList& names, bool noDebugger) {
    int started = 0;
    for (const QString& name : names) {
        const std::string path = directory + "/" + name.toStdString();
        if (!ShouldRun(state, path))
            continue;
        // The number counts the tests started, the total all matching files. With 10 files of
        // which the filter rejects 3, the last line shows [7/10].
        LogLine("Script starting <", path, "> [", ++started, "/", names.size(), "]");
        const double start = state.elapsedSeconds;
        const bool passed = RunTestScript(state, path, noDebugger);
        // The first time is this test's own; the score after it is the total so far.
        LogLine("Script finished <", path, passed ? "> PASSED in " : "> FAILED in ", state.elapsedSeconds - start,
                "s. ", ScoreSince(state), ".");
        if (state.afterEachTest)
            state.afterEachTest();
    }
}

// Runs the folder's own files before its subfolders. The start score is taken once, so the local
// line covers the files alone and the recursive line adds everything below.
void RunTestDirectory(TestRunState& state, const std::string& directory, const QStringList& patterns, bool noDebugger) {
    LogLine("Directory starting <", directory, ">");
    const Score start = ScoreSince(state);
    const QDir folder(QString::fromStdString(directory));
    RunTestFiles(state, directory, folder.entryList(patterns, QDir::Files, kTestOrder), noDebugger);
    LogLine("Directory finished <", directory, "> local ", ScoreSince(state, start));
    if (!state.recursive || state.stopRequested)
        return;

    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, kTestOrder)) {
        const std::string path = directory + "/" + name.toStdString();
        if (!ShouldRun(state, path))
            continue;
        if (IsSkippedFolder(state, name))
            LogLine("Directory skipped  <", path, ">");
        else
            RunTestDirectory(state, path, patterns, noDebugger);
    }
    LogLine("Directory finished <", directory, "> recursive ", ScoreSince(state, start));
}

void ApplyMessagingSetting() {
    // The setting is passed inverted: a missing one reads as true and so passes false.
    Velmo::Testing::OverrideDisableMessaging(!QSettings().value("RunTests/SuppressMessages", true).toBool());
}

void RunSingleTest(TestRunState& state, bool noDebugger, bool keepRunOpen) {
    Velmo::Testing::BeginRun();
    ApplyMessagingSetting();
    RunTestScript(state, std::string(state.path), noDebugger);
    if (!keepRunOpen)
        Velmo::Testing::EndRun();
}

/// A hook of the whole run need not exist.
void CallRunHook(const std::string& hook, const std::string& directory) {
    // Unlike CallHook, this ignores the result and drops exceptions, so a run hook cannot change
    // the score.
    EvaluateScript("if (typeof " + hook + " === 'function') " + hook + "();", directory);
    ClearScriptExceptions();
}

void RunDirectoryOfTests(TestRunState& state, bool noDebugger) {
    if (state.path.empty())
        state.path = state.rootDirectory;
    const QFileInfo folder(QString::fromStdString(state.path));
    // A path that is not a folder ends the run without counting a failure.
    if (!folder.isDir())
        return;
    // The resolved path is written back, so the caller's state names the folder that was run.
    const std::string directory = state.path = folder.canonicalFilePath().toStdString();

    // The run's set-up needs an engine before the first test. RunTestScript prepares scripting
    // again for each test, so script globals set here should not be relied on there.
    InitializeScripting(state.rootDirectory, noDebugger);
    RunPreTestScript(directory);
    CallRunHook("PreTestsRun", directory);

    QStringList patterns{"*.js"};
    if (!state.scriptsOnly)
        patterns += {"*.vmd", "*.vmdf", "*.stl", "*.obj", "*.sat", "*.gryph", "*.skp", "*.kmx"};
    ApplyMessagingSetting();
    Velmo::Testing::BeginRun();
    RunTestDirectory(state, directory, patterns, noDebugger);
    Velmo::Testing::EndRun();
    Velmo::View::FitToModel(true, false);
    ReportFailedTests(state.failedTests);

    RunPostTestScript(directory);
    CallRunHook("PostTestsRun", directory);
    // Prepares scripting once more after the run's tear-down, so what the folder scripts defined
    // is not left for later scripts.
    InitializeScripting(state.rootDirectory, noDebugger);
}

} // namespace

void RunScriptTests(TestRunState& state, bool noDebugger, bool keepRunOpen) {
    // Comes first because both branches pass rootDirectory to InitializeScripting, and a directory
    // run without a path starts there.
    GetTestsDirectory(state.rootDirectory);
    if (state.isDirectory)
        RunDirectoryOfTests(state, noDebugger);
    else
        RunSingleTest(state, noDebugger, keepRunOpen);
}

void ReportFailedTests(const std::vector<std::string>& failed) {
    for (const std::string& path : failed)
        LogLine("Failed test: ", path);
}

void SetUpdateUIDuringTests(bool update) {
    updateUI = update;
}
