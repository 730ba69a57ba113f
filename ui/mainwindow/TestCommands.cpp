/*
 * Runs script tests from a directory or a single file and creates the dock that holds their tree.
 * Both kinds of run take the same path: refuse while scripting is busy, create the windows, reset
 * the shared record, then run with quiet mode and the running flag set. During a run, the two
 * directory commands request a stop instead, while a request for a file is ignored.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "ui/mainwindow/DeveloperState.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/DeveloperSettings.h"
#include "ui/scripting/ScriptActivity.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"
#include "ui/scripting/TestsTree.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QScopeGuard>
#include <QSettings>

using namespace Velmo;

namespace {

/// Runs the record's file or directory quietly, with the window's tests-running flag set.
void RunQuietly(DeveloperState& developer) {
    const bool wasRunning = std::exchange(developer.testsRunning, true);
    const bool wasQuiet = std::exchange(g_quietMode, true);
    // Both flags return to their earlier values, not simply to false, however the run is left.
    const auto restore = qScopeGuard([&] {
        g_quietMode = wasQuiet;
        developer.testsRunning = wasRunning;
    });
    RunScriptTests(developer.testRun, false, false);
}

/// A run must not start inside another, nor inside a script or an API call.
bool RefuseWhileBusy() {
    if (!IsScriptingBusy())
        return false;
    UI::ShowNotification(Tr("Tests cannot start while a script or another test run is under way."),
                         NotificationType::Warning);
    return true;
}

// Clearing stopRequested keeps a stop meant for the last run from reaching the next. isDirectory
// is left alone, as RunTestFile switches and restores it itself.
void ResetRecord(TestRunState& record, const std::string& path) {
    record.stopRequested = false;
    record.passedCount = record.failedCount = 0;
    record.elapsedSeconds = 0;
    record.failedTests.clear();
    record.path = path;
}

} // namespace

void QtMainWindow::CreateTestWindows() {
    CreateScriptWindows();
    // The dock is made once, and only while the dot menu is shown. CreateScriptWindows has to come
    // first because the tree is handed the script editor.
    if (!developer->testsDock && controls->dotMenuShown) {
        auto* dock = new QDockWidget(QTr("Tests"), this);
        developer->testsDock = dock;
        dock->setObjectName("tests tree dock");
        AddDock(Qt::LeftDockWidgetArea, dock, true);
        developer->testsTree = new TestsTree(developer->scriptEditor, dock);
        dock->setWidget(developer->testsTree);
        connect(dock->toggleViewAction(), &QAction::triggered, this, [this] { RequestSetDockIcons(); });
    }
    QSettings().setValue(kTestWindowsVisibleKey, true);
}

void QtMainWindow::RunAllTests() {
    if (developer->testsRunning) {
        developer->testRun.stopRequested = true;
        return;
    }
    RunTestsInDirectory("");
}

void QtMainWindow::RunDirectoryOfTests() {
    if (developer->testsRunning) {
        developer->testRun.stopRequested = true;
        return;
    }
    const QString folder =
        QFileDialog::getExistingDirectory(this, QTr("Select test directory"), {}, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty path, and then nothing is run or reset.
    if (!folder.isEmpty())
        RunTestsInDirectory(folder.toStdString());
}

void QtMainWindow::RunTestsInDirectory(const std::string& directory) {
    // Checked before the reset, which would wipe the counts of a run under way.
    if (RefuseWhileBusy())
        return;
    CreateTestWindows();
    ResetRecord(developer->testRun, directory);
    RunQuietly(*developer);
}

void QtMainWindow::RunTestFile(const std::string& path) {
    // testsRunning is tested first, so a request during a test run is dropped without the
    // notification.
    if (developer->testsRunning || RefuseWhileBusy())
        return;
    CreateTestWindows();
    ResetRecord(developer->testRun, path);
    const bool wasDirectory = std::exchange(developer->testRun.isDirectory, false);
    // The guard outlives the call to RunQuietly, so isDirectory stays false for the whole run.
    const auto restore = qScopeGuard([this, wasDirectory] { developer->testRun.isDirectory = wasDirectory; });
    RunQuietly(*developer);
}

void QtMainWindow::RunSingleTest() {
    std::string folder;
    GetTestsDirectory(folder);
    const QString path = QFileDialog::getOpenFileName(this, QTr("Select test"), QString::fromStdString(folder),
                                                      QTr("Journal/Test Files (*.js)"));
    if (!path.isEmpty())
        RunTestFile(path.toStdString());
}

void QtMainWindow::LaunchJSDebugger() {
    EnsureScriptingInitialized(false);
    // The attached debugger stops at the statement and opens its window.
    EvaluateScript("debugger;", "");
}

ScriptEditor* QtMainWindow::GetScriptEditor() const {
    return developer->scriptEditor;
}

TestsTree* QtMainWindow::GetTestsTree() const {
    return developer->testsTree;
}
