#pragma once

#include "core/ipc/CmdProcessor.h"
#include "core/messages/MessageListener.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/Json.h"
#include "ui/scripting/ScriptTestRunner.h"

#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>

class QSettings;
class ScriptEditor;

/// The row kinds of the tests panel, as `QTreeWidgetItem` types.
enum TestsTreeItemType { DirectoryItem = 1000, AddedDirectoryItem = 1001, TestFileItem = 1002, MessageItem = 1003 };

/// A row of the tests panel. Directories stand above test files, and those above messages, in either order.
class TestsTreeItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    ~TestsTreeItem() override;
    bool operator<(const QTreeWidgetItem& other) const override;
};

/// The script tests of the tests directory and of the directories the user added, with check boxes that choose which
/// run. It runs them in this process, or spreads them over two tester copies of the program, and reads the runner's
/// lines to mark each row's result and time.
class TestsTree final : public QTreeWidget, public IConsoleLog, public Velmo::MessageListener {
    Q_OBJECT

public:
    /// The named pipe on which a dispatcher hears its testers.
    static constexpr char kTestServerPipe[] = "VelmoTestServer";
    static constexpr char kTestClientPipe[] = "VelmoTestClient";
    /// Set in the environment of a tester copy: the dispatcher's pipe.
    static constexpr char kTesterEnvironment[] = "VELMO_TEST_DISPATCHER";

    TestsTree(ScriptEditor* editor, QWidget* parent);
    ~TestsTree() override;

    /// Reads the directories and the saved check marks again.
    void Refresh();
    void AddTestDirectory();
    void RemoveTestDirectory(QSettings& settings, TestsTreeItem* row);
    void ScanTestDirectory(const std::string& path, const json& flags, TestsTreeItem* parent, bool added);
    /// Checked, unless the flags say otherwise.
    static bool GetSavedCheckState(const QString& path, const json& flags);
    /// Counts and queues the checked tests and saves the check marks; `resetResults` clears the rows' results too.
    void CollectEnabledTests(bool resetResults);
    void SetChildrenCheckState(TestsTreeItem* row, int column, Qt::CheckState state);
    /// Leaves checked only the tests that failed, with their directories.
    void EnableOnlyFailedTests();
    /// A test or directory runs when its row and all rows above it are checked.
    bool IsTestEnabled(const std::string& path) const;

    /// Pressed again during a run, it asks the run to stop.
    void RunAllInProcess();
    /// Runs one row: a test, or a directory with all below it. A message row runs the tests directory. `connection`
    /// is the dispatcher's, when this process runs the test as a tester.
    void RunTestItem(TestsTreeItem* row, IIPC* connection);
    void UpdateResultItem(TestsTreeItem* row, bool passed);
    void UpdateSummary();
    bool IsRunning() const { return running; }
    const TestRunState& GetRunState() const { return runState; }
    TestsTreeItem* FindRow(const std::string& path) const;

    // The multi-process run.
    /// Starts two testers and hands them the enabled tests.
    void RunAllMultiProcess();
    void AddFreeTester(IIPC* connection);
    /// Tells the dispatcher that this tester is free.
    void AnnounceTester(IIPC* connection);
    /// How a tester is started; by default a copy of this program.
    std::function<void()> startTester;
    /// How long the dispatcher waits for its first tester, and for a lost tester to be replaced.
    std::chrono::milliseconds testerWait{60000};

    void Log(const std::string& category, const std::string& message, const std::string& source) override;
    void Clear() override {}

signals:
    void SignalDoServerCommand(json params, IIPC* cmdProc);
    void SignalDoClientCommand(json params, IIPC* cmdProc);
    void SignalRunTestPath(json params, IIPC* iIPC);
    void SignalRunTestResult(json params, IIPC* iIPC);

public slots:
    void DoServerCommand(json params, IIPC* cmdProc);
    void DoClientCommand(json params, IIPC* cmdProc);
    /// Tester: runs the test that the dispatcher sent.
    void RunTestPath(json params, IIPC* iIPC);
    /// Dispatcher: records a tester's result.
    void RunTestResult(json params, IIPC* iIPC);

private:
    void OnItemChanged(QTreeWidgetItem* row, int column);
    void OnItemDoubleClicked(QTreeWidgetItem* row, int column);
    void ShowContextMenu(const QPoint& position);
    void ShowInExplorer(TestsTreeItem* row);
    void OpenTest(TestsTreeItem* row);
    void SetHeaderCount(std::uint64_t count);
    void ResizeColumns();
    void ForgetRows(QTreeWidgetItem* row);
    /// The tests below the row that a run of it would run.
    std::uint64_t CountEnabledTests(QTreeWidgetItem* row) const;
    /// Whether a run may start now; tells the user why not.
    bool MayStartRun();

    void DispatchTests();
    void HandleTesterCommand(const json& command, IIPC* peer);
    void FinishMultiProcessRun();
    void ConnectToDispatcher(const std::string& pipeName);
    /// Stops the dispatch thread and the testers' pipe, and closes this tester's link to its dispatcher.
    void CloseTesterLinks();

    std::map<std::string, TestsTreeItem*> rowsByPath;
    bool updating = false;
    std::uint64_t foundCount = 0;
    std::uint64_t enabledCount = 0;
    ScriptEditor* editor;
    TestRunState runState;
    std::atomic<bool> running = false;

    std::set<std::string> testQueue;
    std::set<IIPC*> freeTesters;
    std::mutex testerMutex;
    std::unique_ptr<std::ostream> testerOutput;

    /// Dispatcher: the testers that have spoken, and what each was last handed.
    struct Tester {
        std::weak_ptr<IIPC> link;
        std::string test; ///< Empty while it is free.
    };
    std::map<IIPC*, Tester> testers;
    std::unique_ptr<CmdProcessorPool> testerServer;
    std::thread dispatcher;
    std::atomic<bool> dispatchStop = false;

    /// Tester: the link to the dispatcher and the thread that reads it.
    std::shared_ptr<IIPC> dispatcherLink;
    std::thread dispatcherReader;
};
