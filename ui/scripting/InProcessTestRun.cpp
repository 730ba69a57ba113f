// The tests panel's runs in this process, and the results that it reads from the runner's lines.

#include "ui/scripting/TestsTree.h"

#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/scripting/ScriptActivity.h"
#include "ui/scripting/TestsTreePrivate.h"

#include <QThread>

#include <regex>

using namespace Velmo;
using namespace TestsPanel;

// Tells the user why a run is refused, so callers just return on false. It must be asked before
// the caller raises `running`, or the run would refuse itself.
bool TestsTree::MayStartRun() {
    if (running || IsScriptingBusy()) {
        UI::ShowNotification(Tr("Tests cannot start while a script or another test run is under way."),
                             NotificationType::Warning);
        return false;
    }
    return true;
}

// A second call during a run does not start another one but asks the first to stop. That first
// call is still further down the stack and clears `running` itself once it unwinds.
void TestsTree::RunAllInProcess() {
    if (running) {
        runState.stopRequested = true;
        return;
    }
    if (!MayStartRun())
        return;
    running = true;
    // Painting is held back while the rows are walked, and must be switched on again before the
    // run, whose progress shows in the rows.
    setUpdatesEnabled(false);
    CollectEnabledTests(true);
    setUpdatesEnabled(true);
    // The record is shared by consecutive runs, so the stop request, counts, time and failures of
    // the last one have to go before the runner adds to them.
    runState.stopRequested = false;
    runState.passedCount = runState.failedCount = 0;
    runState.elapsedSeconds = 0;
    runState.failedTests.clear();
    SetHeaderCount(enabledCount);
    headerItem()->setForeground(kNameColumn, QBrush(defaultColour));
    ClearConsoleLogs();

    runState.skipFailing = ReadRunSetting(kIgnoreFailingKey, false).toBool();
    runState.isDirectory = runState.recursive = true;
    // An empty path together with `isDirectory` stands for the tests directory; the directories
    // that the user added follow one by one below, with the same record.
    runState.path.clear();
    const bool wasQuiet = std::exchange(g_quietMode, true);
    const double start = NowInSeconds();
    RunScriptTests(runState, false, false);
    for (const QString& added : ReadAddedDirs()) {
        // Looked at between directories, so a stop during one of them keeps the remaining ones
        // from starting.
        if (runState.stopRequested)
            break;
        runState.path = added.toStdString();
        RunScriptTests(runState, false, false);
    }
    LogToConsoles("Running all tests took " + FormatSeconds(NowInSeconds() - start) + " seconds");
    g_quietMode = wasQuiet;
    ResizeColumns();
    repaint();
    // Lowered last, because Log() ignores lines while it is false and the rows would miss their
    // results.
    running = false;
}

// Runs one row's test or directory. Without a connection the user started it: the run must be
// allowed first, and the consoles are cleared. With one, a dispatcher ordered it, and the result
// goes back over `testerOutput` as well as into the row.
void TestsTree::RunTestItem(TestsTreeItem* row, IIPC* connection) {
    if (!row)
        return;
    if (!connection && !MayStartRun())
        return;
    // The former value is put back at the end instead of false, so a call made while `running` was
    // set leaves it set.
    const bool wasRunning = running.exchange(true);
    runState.stopRequested = false;
    runState.passedCount = runState.failedCount = 0;
    runState.elapsedSeconds = 0;
    runState.failedTests.clear();
    if (!connection)
        ClearConsoleLogs();
    const bool isFile = row->type() == TestFileItem;
    runState.isDirectory = runState.recursive = !isFile;
    if (isFile) {
        // The children of a file's row are the messages of its last run. `updating` is raised
        // around changes to rows and then gets its former value back, so nested sections do not
        // lower it too early.
        const bool wasUpdating = std::exchange(updating, true);
        qDeleteAll(row->takeChildren());
        updating = wasUpdating;
    }
    // A message row has no path, so the runner runs the tests directory; the row itself is not marked.
    runState.path = PathOf(row);
    if (!connection)
        enabledCount = CountEnabledTests(row);
    const bool isMessage = row->type() == MessageItem;
    // Path and kind are copied now, since `row` may be a dangling pointer once the run is over.
    const std::string path = runState.path;

    const bool wasQuiet = std::exchange(g_quietMode, true);
    RunScriptTests(runState, false, connection != nullptr);
    g_quietMode = wasQuiet;

    // The run may have refreshed the tree; the row is found again by its path.
    TestsTreeItem* marked = isMessage ? nullptr : FindRow(path);
    const bool wasUpdating = std::exchange(updating, true);
    if (marked)
        marked->setText(kTimeColumn, QString::number(runState.elapsedSeconds, 'g', 6));
    if (connection) {
        const bool passed = runState.passedCount > 0;
        const json answer = {
            {"cmd", "RunTestResult"},
            {"params", {{"passed", passed}, {"testFileName", path}, {"time", runState.elapsedSeconds}}}};
        // The result goes out before the announcement. The other way round, the dispatcher could
        // count this tester as free, and even send it home, before it had the result.
        if (testerOutput)
            *testerOutput << answer.dump() << std::endl;
        LogToConsoles("Ran test: " + path + (passed ? " PASSED" : " FAILED"));
        AnnounceTester(connection);
        NewFile(true);
    }
    // The row passes only if something passed and nothing failed: 3 passed with 1 failed is a
    // failure, and so is a run in which no test ran.
    if (marked)
        UpdateResultItem(marked, runState.passedCount > 0 && runState.failedCount == 0);
    updating = wasUpdating;
    running = wasRunning;
}

// Marks a row as passed or failed. A failure also turns the header red and opens the row to show
// its messages; a pass leaves the header alone, so one failure stays visible there while later
// tests pass.
void TestsTree::UpdateResultItem(TestsTreeItem* row, bool passed) {
    const QBrush colour(passed ? kPassedColour : kFailedColour);
    for (const int column : {kNameColumn, kTimeColumn, kResultColumn})
        row->setForeground(column, colour);
    row->setText(kResultColumn, passed ? passedText : failedText);
    if (!passed) {
        headerItem()->setForeground(kNameColumn, QBrush(kFailedColour));
        row->setExpanded(true);
    }
    scrollToItem(row);
}

// With 3 passed, 1 failed, 10 enabled and 2.5 seconds, the untranslated header reads "Test: (4 /
// 10) / Passed: 3 / Failed: 1 / Time: 2.5s", in red because of the failure.
void TestsTree::UpdateSummary() {
    const TestRunState& s = runState;
    headerItem()->setText(kNameColumn, QTr("Test: ") +
                                           QString("(%1 / %2)").arg(s.passedCount + s.failedCount).arg(enabledCount) +
                                           " / " + QTr("Passed") + ": " + QString::number(s.passedCount) + " / " +
                                           QTr("Failed") + ": " + QString::number(s.failedCount) + " / " + QTr("Time") +
                                           ": " + QString::number(s.elapsedSeconds, 'g', 6) + "s");
    headerItem()->setForeground(kNameColumn, QBrush(s.failedCount ? kFailedColour : kPassedColour));
}

// Turns console lines into row changes. A line with a source is a failure message and becomes a
// child of that source's row; a line with neither source nor category may be one of the runner's
// progress lines, which are matched by their wording. Changing that wording in the runner means
// changing the patterns here.
void TestsTree::Log(const std::string& category, const std::string& message, const std::string& source) {
    // Rows belong to the GUI thread; lines of other threads leave them alone.
    if (!running || QThread::currentThread() != thread())
        return;
    if (!source.empty()) {
        if (category != "Gryph.Result" && category != "FAIL")
            return;
        if (TestsTreeItem* row = FindRow(source)) {
            const bool wasUpdating = std::exchange(updating, true);
            auto* item = new TestsTreeItem(row, {QString::fromStdString(message)}, MessageItem);
            item->setFirstColumnSpanned(true);
            item->setForeground(kNameColumn, QBrush(kFailedColour));
            updating = wasUpdating;
        }
        return;
    }
    if (!category.empty())
        return;

    static const std::regex started("Script starting <([^>]*)>");
    // "Script finished <a/b.js> PASSED in 0.25s" gives the path, "PASSED" and "0.25s", unit
    // included.
    static const std::regex finished("Script finished <([^>]*)> (PASSED|FAILED) in ([0-9.]*s)");
    // "Directory finished <a> recursive (P:5/F:0/S:1.5)" gives the path, "recursive", the whole
    // "P:5/F:0/S:1.5" and, as the fourth group, the failures "0".
    static const std::regex directory(
        "Directory finished <([^>]*)> (local|recursive) \\((P:[0-9]*/F:([0-9]*)/S:[0-9.]*)\\)");
    std::smatch match;
    // The three searches share `match`, and each one overwrites it. Once one has succeeded the
    // others must not run, or its groups would be lost.
    const bool isStart = std::regex_search(message, match, started);
    const bool isFinish = !isStart && std::regex_search(message, match, finished);
    const bool isDirectory = !isStart && !isFinish && std::regex_search(message, match, directory);
    if (!isStart && !isFinish && !isDirectory)
        return;
    TestsTreeItem* row = FindRow(match[1].str());
    if (!row)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    if (isStart) {
        scrollToItem(row);
        qDeleteAll(row->takeChildren());
    } else if (isFinish) {
        scrollToItem(row);
        row->setText(kTimeColumn, QString::fromStdString(match[3].str()));
        UpdateResultItem(row, match[2].str() == "PASSED");
    } else {
        // Zero failures make a directory pass. Both kinds of line colour the row, but only the
        // recursive one writes its totals into the time column.
        UpdateResultItem(row, match[4].str() == "0");
        if (match[2].str() == "recursive")
            row->setText(kTimeColumn, QString::fromStdString(match[3].str()));
    }
    updating = wasUpdating;
}
