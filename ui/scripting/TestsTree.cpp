#include "ui/scripting/TestsTree.h"

#include "core/app/AppMessages.h"
#include "core/app/Application.h"
#include "core/commands/ShortcutSettings.h"
#include "core/files/Files.h"
#include "core/ipc/Pipe.h"
#include "core/notifications/UI.h"
#include "core/system/BoundedJson.h"
#include "lingvel/I18N.h"
#include "ui/common/Desktop.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/scripting/ScriptActivity.h"
#include "ui/scripting/ScriptEditor.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QUrl>

#include <chrono>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace Velmo;

Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(IIPC*)

namespace {

enum Column { kNameColumn = 0, kTimeColumn = 1, kResultColumn = 2, kPathColumn = 3 };

constexpr char kGroup[] = "RunTests";
constexpr char kAddedDirsKey[] = "AddedDirs";
constexpr char kTestFlagsKey[] = "testFlags";
constexpr char kIgnoreFailingKey[] = "IgnoreFailing";
constexpr char kSuppressMessagesKey[] = "SuppressMessages";
constexpr auto kPoll = std::chrono::milliseconds(100);

const QColor kPassedColour(50, 131, 48);
const QColor kFailedColour(255, 0, 0);

/// Held for the process; the first panel sets them.
QColor defaultColour;
QString passedText;
QString failedText;

QStringList ReadAddedDirs() {
    QSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(kAddedDirsKey).toStringList();
}

void WriteAddedDirs(const QStringList& dirs) {
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(kAddedDirsKey, dirs);
}

QVariant ReadRunSetting(const char* key, const QVariant& fallback) {
    QSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(key, fallback);
}

void WriteRunSetting(const char* key, const QVariant& value) {
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(key, value);
}

std::string PathOf(const QTreeWidgetItem* row) {
    return row->text(kPathColumn).toStdString();
}

double NowInSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// Whole milliseconds, as seconds with the stream's defaults.
std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    text << static_cast<double>(static_cast<std::int64_t>(seconds * 1000)) / 1000.0;
    return text.str();
}

/// The run time of a row for sorting: the number, without a trailing unit.
double TimeOf(QString text) {
    if (text.endsWith('s'))
        text.chop(1);
    return text.toDouble();
}

/// Sends what is written, a line at a time, to a socket.
class LineSender final : public std::stringbuf {
public:
    explicit LineSender(int socket) : socket(socket) {}

protected:
    int sync() override {
        std::string text = str();
        str({});
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty()) {
            text += '\n';
            for (std::size_t sent = 0; sent < text.size();) {
                const ssize_t count = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    return -1;
                sent += static_cast<std::size_t>(count);
            }
        }
        return 0;
    }

private:
    int socket;
};

class SocketStream final : public std::ostream {
public:
    explicit SocketStream(int socket) : std::ostream(nullptr), sender(socket) { rdbuf(&sender); }

private:
    LineSender sender;
};

/// A tester's side of its link to the dispatcher.
class DispatcherLink final : public IIPC {
public:
    explicit DispatcherLink(IPC::Descriptor socket) : socket(std::move(socket)) {}
    void Write(const std::string& line) override {
        const std::scoped_lock lock(mutex);
        IPC::SendLine(socket, line);
    }
    bool SetClientStream(const std::string&) override { return false; }
    int GetSocket() const { return socket.Get(); }

private:
    IPC::Descriptor socket;
    std::mutex mutex;
};

} // namespace

TestsTreeItem::~TestsTreeItem() = default;

bool TestsTreeItem::operator<(const QTreeWidgetItem& other) const {
    const QTreeWidget* tree = treeWidget();
    if (!tree)
        return false;
    const bool ascending = tree->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    if (type() != other.type())
        return ascending ? type() < other.type() : other.type() < type();
    if (type() == MessageItem)
        return false;
    const int column = tree->sortColumn();
    if (column != kTimeColumn && column != kResultColumn)
        return QTreeWidgetItem::operator<(other);
    const QString mine = text(kTimeColumn), theirs = other.text(kTimeColumn);
    if (mine.isEmpty())
        return !theirs.isEmpty() && !ascending;
    if (theirs.isEmpty())
        return ascending;
    if (column == kResultColumn)
        return QTreeWidgetItem::operator<(other);
    return TimeOf(mine) < TimeOf(theirs);
}

TestsTree::TestsTree(ScriptEditor* editor, QWidget* parent) : QTreeWidget(parent), editor(editor) {
    runState.recursive = true;
    runState.filter = [this](const std::string& path) { return IsTestEnabled(path); };
    runState.afterEachTest = [this] { UpdateSummary(); };
    startTester = [] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kTesterEnvironment, kTestServerPipe);
        process.setProcessEnvironment(environment);
        process.setProgram(QCoreApplication::applicationFilePath());
        process.startDetached();
    };

    On(kAppUIInitialized, [this] {
        Refresh();
        // A copy that a dispatcher started is one of its testers.
        if (const char* pipe = std::getenv(kTesterEnvironment); pipe && !dispatcherLink)
            ConnectToDispatcher(pipe);
    });

    qRegisterMetaType<json>("json");
    qRegisterMetaType<IIPC*>("IIPC*");
    qRegisterMetaType<std::string>("std::string");
    connect(this, &TestsTree::SignalDoServerCommand, this, &TestsTree::DoServerCommand, Qt::QueuedConnection);
    connect(this, &TestsTree::SignalDoClientCommand, this, &TestsTree::DoClientCommand, Qt::QueuedConnection);
    connect(this, &TestsTree::SignalRunTestPath, this, &TestsTree::RunTestPath, Qt::QueuedConnection);
    connect(this, &TestsTree::SignalRunTestResult, this, &TestsTree::RunTestResult, Qt::QueuedConnection);

    setObjectName("TestsTree");
    setSortingEnabled(true);
    sortByColumn(kNameColumn, Qt::AscendingOrder);
    passedText = QTr("Passed");
    failedText = QTr("Failed");

    connect(this, &QTreeWidget::itemChanged, this, &TestsTree::OnItemChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this] { resizeColumnToContents(kNameColumn); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TestsTree::ShowContextMenu);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &TestsTree::OnItemDoubleClicked);

    headerItem()->setText(kTimeColumn, QTr("Test Run Time"));
    headerItem()->setText(kResultColumn, QTr("Test Result"));
    headerItem()->setText(kPathColumn, QTr("Path to test"));
    defaultColour = headerItem()->foreground(kNameColumn).color();
    SetHeaderCount(0);

    AddConsoleLog(this);
    ShortcutSettings::RegisterShortcut({"Test: Run All Enabled Tests", [this] { RunAllInProcess(); }});
    ShortcutSettings::RegisterShortcut(
        {"Test: Run Single Test", [this] { RunTestItem(static_cast<TestsTreeItem*>(currentItem()), nullptr); }});

    // A panel made after start-up would otherwise wait for a refresh by hand.
    if (IsAppInitialized())
        Refresh();
}

TestsTree::~TestsTree() {
    RemoveConsoleLog(this);
    dispatchStop = true;
    if (dispatcher.joinable())
        dispatcher.join();
    if (testerServer)
        testerServer->Stop();
    if (auto* link = dynamic_cast<DispatcherLink*>(dispatcherLink.get()))
        ::shutdown(link->GetSocket(), SHUT_RDWR);
    if (dispatcherReader.joinable())
        dispatcherReader.join();
}

void TestsTree::SetHeaderCount(std::uint64_t count) {
    headerItem()->setText(kNameColumn, QTr("Tests: ") + QString::number(count));
}

void TestsTree::ResizeColumns() {
    for (const int column : {kNameColumn, kTimeColumn, kPathColumn})
        resizeColumnToContents(column);
}

TestsTreeItem* TestsTree::FindRow(const std::string& path) const {
    const auto found = rowsByPath.find(path);
    return found == rowsByPath.end() ? nullptr : found->second;
}

void TestsTree::ScanTestDirectory(const std::string& path, const json& flags, TestsTreeItem* parent, bool added) {
    const QDir dir(QString::fromStdString(path));
    const QString lowerName = dir.dirName().toLower();
    if (lowerName == "testutils" || lowerName == "gryphjs")
        return;
    const QStringList texts{dir.dirName(), {}, {}, QString::fromStdString(path)};
    TestsTreeItem* row = parent ? new TestsTreeItem(parent, texts, DirectoryItem)
                                : new TestsTreeItem(this, texts, added ? AddedDirectoryItem : DirectoryItem);
    if (!parent)
        row->setExpanded(true);
    rowsByPath[path] = row;
    row->setCheckState(kNameColumn,
                       GetSavedCheckState(QString::fromStdString(path), flags) ? Qt::Checked : Qt::Unchecked);

    const QDir::SortFlags sorting = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, sorting))
        ScanTestDirectory(path + "/" + name.toStdString(), flags, row, false);

    const QStringList files = dir.entryList(
        {"*.js", "*.vmd", "*.vmdf", "*.stl", "*.obj", "*.sat", "*.gryph", "*.skp", "*.kmx"}, QDir::Files, sorting);
    foundCount += files.size();
    for (const QString& name : files) {
        const std::string file = path + "/" + name.toStdString();
        auto* test = new TestsTreeItem(row, {name, {}, {}, QString::fromStdString(file)}, TestFileItem);
        rowsByPath[file] = test;
        test->setCheckState(kNameColumn,
                            GetSavedCheckState(QString::fromStdString(file), flags) ? Qt::Checked : Qt::Unchecked);
    }
}

bool TestsTree::GetSavedCheckState(const QString& path, const json& flags) {
    if (!flags.is_object())
        return true;
    const auto found = flags.find(path.toStdString());
    return found == flags.end() || !found->is_boolean() || found->get<bool>();
}

void TestsTree::Refresh() {
    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    const auto restore = qScopeGuard([&] {
        setSortingEnabled(wasSorting);
        updating = wasUpdating;
    });

    clear();
    rowsByPath.clear();
    foundCount = 0;
    std::string root;
    GetTestsDirectory(root);

    // Flags that are no JSON count as none, which leaves every row checked.
    json flags;
    const std::string saved = ReadRunSetting(kTestFlagsKey, QString()).toString().toStdString();
    if (!saved.empty())
        flags = json::parse(saved, nullptr, false);

    if (!root.empty())
        ScanTestDirectory(root, flags, nullptr, false);
    for (const QString& added : ReadAddedDirs())
        ScanTestDirectory(added.toStdString(), flags, nullptr, true);
    SetHeaderCount(foundCount);
    ResizeColumns();
}

void TestsTree::AddTestDirectory() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QTr("Select test directory"), {}, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    // The runner asks for paths below the real folder, so a link is followed once, here.
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? chosen : canonical;
    WriteAddedDirs(ReadAddedDirs() << folder);

    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    ScanTestDirectory(folder.toStdString(), nullptr, nullptr, true);
    SetHeaderCount(foundCount);
    ResizeColumns();
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

void TestsTree::ForgetRows(QTreeWidgetItem* row) {
    if (row->type() == TestFileItem)
        --foundCount;
    if (row->type() != MessageItem)
        rowsByPath.erase(PathOf(row));
    for (int child = 0; child < row->childCount(); ++child)
        ForgetRows(row->child(child));
}

void TestsTree::RemoveTestDirectory(QSettings& settings, TestsTreeItem* row) {
    QStringList dirs = settings.value(kAddedDirsKey).toStringList();
    dirs.removeOne(row->text(kPathColumn));
    settings.setValue(kAddedDirsKey, dirs);

    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    ForgetRows(row);
    delete row;
    SetHeaderCount(foundCount);
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

void TestsTree::OnItemChanged(QTreeWidgetItem* row, int column) {
    if (updating || running)
        return;
    updating = true;
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    setUpdatesEnabled(false);
    const Qt::CheckState state = row->checkState(kNameColumn);
    SetChildrenCheckState(static_cast<TestsTreeItem*>(row), column, state);
    if (state == Qt::Checked)
        for (QTreeWidgetItem* above = row->parent(); above; above = above->parent())
            above->setCheckState(kNameColumn, Qt::Checked);
    CollectEnabledTests(false);
    setUpdatesEnabled(true);
    setSortingEnabled(wasSorting);
    updating = false;
}

void TestsTree::SetChildrenCheckState(TestsTreeItem* row, int column, Qt::CheckState state) {
    for (int index = 0; index < row->childCount(); ++index) {
        auto* child = static_cast<TestsTreeItem*>(row->child(index));
        if (child->type() == MessageItem)
            continue;
        child->setCheckState(kNameColumn, state);
        SetChildrenCheckState(child, column, state);
    }
}

void TestsTree::CollectEnabledTests(bool resetResults) {
    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    enabledCount = 0;
    json flags;
    testQueue.clear();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* row = *it;
        if (resetResults) {
            for (const int column : {kNameColumn, kTimeColumn, kResultColumn})
                row->setForeground(column, QBrush(defaultColour));
            row->setText(kTimeColumn, {});
            row->setText(kResultColumn, {});
        }
        const bool checked = row->checkState(kNameColumn) == Qt::Checked;
        // Counted as the runner will see it: a test below an unchecked folder does not run.
        if (checked && QFileInfo(row->text(kPathColumn)).isFile() && IsTestEnabled(PathOf(row))) {
            testQueue.insert(PathOf(row));
            ++enabledCount;
        }
        if (row->type() != MessageItem)
            flags[PathOf(row)] = checked;
    }
    WriteRunSetting(kTestFlagsKey, QString::fromStdString(flags.dump()));
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

std::uint64_t TestsTree::CountEnabledTests(QTreeWidgetItem* row) const {
    if (row->type() == TestFileItem)
        return IsTestEnabled(PathOf(row)) ? 1 : 0;
    std::uint64_t count = 0;
    for (int child = 0; child < row->childCount(); ++child)
        count += CountEnabledTests(row->child(child));
    return count;
}

void TestsTree::EnableOnlyFailedTests() {
    const bool wasUpdating = std::exchange(updating, true);
    for (int top = 0; top < topLevelItemCount(); ++top) {
        QTreeWidgetItem* directory = topLevelItem(top);
        for (int index = 0; index < directory->childCount(); ++index) {
            auto* child = static_cast<TestsTreeItem*>(directory->child(index));
            if (child->type() == MessageItem)
                continue;
            child->setCheckState(kNameColumn, Qt::Unchecked);
            SetChildrenCheckState(child, kNameColumn, Qt::Unchecked);
        }
    }
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->type() == TestFileItem && (*it)->text(kResultColumn) == failedText)
            for (QTreeWidgetItem* row = *it; row; row = row->parent())
                row->setCheckState(kNameColumn, Qt::Checked);
    updating = wasUpdating;
}

bool TestsTree::IsTestEnabled(const std::string& path) const {
    const TestsTreeItem* row = FindRow(path);
    if (!row)
        return false;
    for (const QTreeWidgetItem* above = row; above; above = above->parent())
        if (above->checkState(kNameColumn) != Qt::Checked)
            return false;
    return true;
}

bool TestsTree::MayStartRun() {
    if (running || IsScriptingBusy()) {
        UI::ShowNotification(Tr("Tests cannot start while a script or another test run is under way."),
                             NotificationType::Warning);
        return false;
    }
    return true;
}

void TestsTree::RunAllInProcess() {
    if (running) {
        runState.stopRequested = true;
        return;
    }
    if (!MayStartRun())
        return;
    running = true;
    setUpdatesEnabled(false);
    CollectEnabledTests(true);
    setUpdatesEnabled(true);
    runState.stopRequested = false;
    runState.passedCount = runState.failedCount = 0;
    runState.elapsedSeconds = 0;
    runState.failedTests.clear();
    SetHeaderCount(enabledCount);
    headerItem()->setForeground(kNameColumn, QBrush(defaultColour));
    ClearConsoleLogs();

    runState.skipFailing = ReadRunSetting(kIgnoreFailingKey, false).toBool();
    runState.isDirectory = runState.recursive = true;
    runState.path.clear();
    const bool wasQuiet = std::exchange(g_quietMode, true);
    const double start = NowInSeconds();
    RunScriptTests(runState, false, false);
    for (const QString& added : ReadAddedDirs()) {
        if (runState.stopRequested)
            break;
        runState.path = added.toStdString();
        RunScriptTests(runState, false, false);
    }
    LogToConsoles("Running all tests took " + FormatSeconds(NowInSeconds() - start) + " seconds");
    g_quietMode = wasQuiet;
    ResizeColumns();
    repaint();
    running = false;
}

void TestsTree::RunTestItem(TestsTreeItem* row, IIPC* connection) {
    if (!row)
        return;
    if (!connection && !MayStartRun())
        return;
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
        const bool wasUpdating = std::exchange(updating, true);
        qDeleteAll(row->takeChildren());
        updating = wasUpdating;
    }
    // A message row has no path, so the runner runs the tests directory; the row itself is not marked.
    runState.path = PathOf(row);
    if (!connection)
        enabledCount = CountEnabledTests(row);
    const bool isMessage = row->type() == MessageItem;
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
        if (testerOutput)
            *testerOutput << answer.dump() << std::endl;
        LogToConsoles("Ran test: " + path + (passed ? " PASSED" : " FAILED"));
        AnnounceTester(connection);
        NewFile(true);
    }
    if (marked)
        UpdateResultItem(marked, runState.passedCount > 0 && runState.failedCount == 0);
    updating = wasUpdating;
    running = wasRunning;
}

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

void TestsTree::UpdateSummary() {
    const TestRunState& s = runState;
    headerItem()->setText(kNameColumn, QTr("Test: ") +
                                           QString("(%1 / %2)").arg(s.passedCount + s.failedCount).arg(enabledCount) +
                                           " / " + QTr("Passed") + ": " + QString::number(s.passedCount) + " / " +
                                           QTr("Failed") + ": " + QString::number(s.failedCount) + " / " + QTr("Time") +
                                           ": " + QString::number(s.elapsedSeconds, 'g', 6) + "s");
    headerItem()->setForeground(kNameColumn, QBrush(s.failedCount ? kFailedColour : kPassedColour));
}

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
    static const std::regex finished("Script finished <([^>]*)> (PASSED|FAILED) in ([0-9.]*s)");
    static const std::regex directory(
        "Directory finished <([^>]*)> (local|recursive) \\((P:[0-9]*/F:([0-9]*)/S:[0-9.]*)\\)");
    std::smatch match;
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
        UpdateResultItem(row, match[4].str() == "0");
        if (match[2].str() == "recursive")
            row->setText(kTimeColumn, QString::fromStdString(match[3].str()));
    }
    updating = wasUpdating;
}

void TestsTree::OpenTest(TestsTreeItem* row) {
    const QString path = row->text(kPathColumn);
    if (path.endsWith(".js")) {
        if (editor)
            editor->LoadScriptFile(path.toStdString(), true);
    } else if (QtMainWindow* window = GetMainWindow()) {
        window->Open(path, false, true);
    }
}

void TestsTree::OnItemDoubleClicked(QTreeWidgetItem* row, int) {
    if (row->type() == TestFileItem)
        OpenTest(static_cast<TestsTreeItem*>(row));
}

void TestsTree::ShowInExplorer(TestsTreeItem* row) {
    const QFileInfo info(row->text(kPathColumn));
    if (info.isDir())
        Utils::OpenDirectory(info.filePath().toStdString());
    else
        Utils::ShowFileInExplorer(info.filePath().toStdString());
}

void TestsTree::ShowContextMenu(const QPoint& position) {
    auto* row = static_cast<TestsTreeItem*>(currentItem());
    QMenu menu;
    menu.addAction(running ? QTr("Stop Running Tests") : QTr("Run All Enabled Tests"), this,
                   &TestsTree::RunAllInProcess);
    menu.addAction(QTr("Enable only failed tests"), this, &TestsTree::EnableOnlyFailedTests);
    if (row && !running && row->type() != MessageItem)
        menu.addAction(row->type() == TestFileItem ? QTr("Run Single Test") : QTr("Run Directory of Tests"), this,
                       [this, row] { RunTestItem(row, nullptr); });
    if (row && row->type() == TestFileItem)
        menu.addAction(row->text(kPathColumn).endsWith(".js") ? QTr("Open Test in Script Editor") : QTr("Open File"),
                       this, [this, row] { OpenTest(row); });
    if (row)
        menu.addAction(QTr("Show in Windows Explorer"), this, [this, row] { ShowInExplorer(row); });
    menu.addSeparator();
    QAction* ignore = menu.addAction(QTr("Ignore Failing Tests"));
    ignore->setCheckable(true);
    ignore->setChecked(ReadRunSetting(kIgnoreFailingKey, false).toBool());
    connect(ignore, &QAction::triggered, this,
            [] { WriteRunSetting(kIgnoreFailingKey, !ReadRunSetting(kIgnoreFailingKey, false).toBool()); });
    QAction* suppress = menu.addAction(QTr("Suppress Messages During Run"));
    suppress->setCheckable(true);
    suppress->setChecked(ReadRunSetting(kSuppressMessagesKey, true).toBool());
    connect(suppress, &QAction::triggered, this, [](bool on) { WriteRunSetting(kSuppressMessagesKey, on); });
    menu.addSeparator();
    // Rows must not be removed while a run writes to them.
    menu.addAction(QTr("Add Directory to Tree"), this, &TestsTree::AddTestDirectory);
    if (row && row->type() == AddedDirectoryItem)
        menu.addAction(QTr("Remove Directory from Tree"), this,
                       [this, row] {
                           QSettings settings;
                           settings.beginGroup(kGroup);
                           RemoveTestDirectory(settings, row);
                       })
            ->setEnabled(!running);
    menu.addAction(QTr("Refresh"), this, &TestsTree::Refresh)->setEnabled(!running);
    menu.exec(viewport()->mapToGlobal(position));
}

// The multi-process run.

void TestsTree::RunAllMultiProcess() {
    if (running || !MayStartRun())
        return;
    ClearConsoleLogs();
    running = true;
    runState.stopRequested = false;
    runState.passedCount = runState.failedCount = 0;
    runState.elapsedSeconds = 0;
    runState.failedTests.clear();
    CollectEnabledTests(true);
    if (testQueue.empty()) {
        running = false;
        return;
    }
    testers.clear();
    freeTesters.clear();
    testerServer = std::make_unique<CmdProcessorPool>(
        kTestServerPipe, [this](json command, IIPC* peer) { HandleTesterCommand(command, peer); }, "TestsTree");
    if (!testerServer->Start()) {
        testerServer.reset();
        running = false;
        UI::ShowNotification(Tr("The testers cannot be reached, since another run serves their pipe."),
                             NotificationType::Error);
        return;
    }
    for (int copy = 0; copy < 2; ++copy)
        startTester();
    dispatchStop = false;
    dispatcher = std::thread([this] { DispatchTests(); });
}

void TestsTree::HandleTesterCommand(const json& command, IIPC* peer) {
    if (!peer || !command.is_object())
        return;
    const std::string name = command.value("cmd", "");
    if (name == "AddTester") {
        {
            const std::scoped_lock lock(testerMutex);
            Tester& tester = testers[peer];
            tester.link = peer->weak_from_this();
            tester.test.clear();
        }
        AddFreeTester(peer);
    } else if (name == "RunTestResult" && command.contains("params")) {
        emit SignalRunTestResult(command["params"], peer);
    }
}

void TestsTree::AddFreeTester(IIPC* connection) {
    const std::scoped_lock lock(testerMutex);
    freeTesters.insert(connection);
}

void TestsTree::AnnounceTester(IIPC* connection) {
    if (testerOutput)
        *testerOutput
            << json{{"cmd", "AddTester"}, {"params", {{"Tester", reinterpret_cast<std::uintptr_t>(connection)}}}}.dump()
            << std::endl;
}

void TestsTree::DispatchTests() {
    const double start = NowInSeconds();
    auto lastSeen = std::chrono::steady_clock::now();
    /// Fails the tests of testers that have gone; true while one is left or may still come.
    const auto anyTesterLeft = [&] {
        std::vector<std::string> lost;
        bool left = false;
        {
            const std::scoped_lock lock(testerMutex);
            for (auto it = testers.begin(); it != testers.end();) {
                if (it->second.link.expired()) {
                    if (!it->second.test.empty())
                        lost.push_back(it->second.test);
                    freeTesters.erase(it->first);
                    it = testers.erase(it);
                } else {
                    left = true;
                    ++it;
                }
            }
        }
        for (const std::string& test : lost) {
            LogToConsoles("The tester of " + test + " has gone.");
            emit SignalRunTestResult({{"passed", false}, {"testFileName", test}, {"time", 0.0}}, nullptr);
        }
        if (left)
            lastSeen = std::chrono::steady_clock::now();
        return left || std::chrono::steady_clock::now() - lastSeen < testerWait;
    };

    while (!testQueue.empty() && !dispatchStop) {
        const std::string path = *testQueue.begin();
        testQueue.erase(testQueue.begin());
        IIPC* tester = nullptr;
        while (!dispatchStop) {
            {
                const std::scoped_lock lock(testerMutex);
                if (!freeTesters.empty()) {
                    tester = *freeTesters.begin();
                    freeTesters.erase(freeTesters.begin());
                    testers[tester].test = path;
                    break;
                }
            }
            if (!anyTesterLeft())
                break;
            std::this_thread::sleep_for(kPoll);
        }
        if (!tester) {
            // No tester is left: what remains fails.
            testQueue.insert(path);
            for (const std::string& test : std::exchange(testQueue, {}))
                emit SignalRunTestResult({{"passed", false}, {"testFileName", test}, {"time", 0.0}}, nullptr);
            break;
        }
        LogToConsoles("Running test " + path + "." + "Num tests left: " + std::to_string(testQueue.size()));
        if (const auto link = testers[tester].link.lock())
            link->Write(json{{"cmd", "RunTest"}, {"params", {{"testFileName", path}}}}.dump());
    }

    // Every tester that got a test announces itself again, or goes.
    while (!dispatchStop) {
        anyTesterLeft();
        {
            const std::scoped_lock lock(testerMutex);
            if (freeTesters.size() == testers.size())
                break;
        }
        // Not under the lock, or the testers' announcements could never get it.
        std::this_thread::sleep_for(kPoll);
    }
    {
        const std::scoped_lock lock(testerMutex);
        for (IIPC* tester : freeTesters)
            if (const auto link = testers[tester].link.lock())
                link->Write(json{{"cmd", "exit"}}.dump());
        freeTesters.clear();
        testers.clear();
    }
    LogToConsoles("Running all tests multi-process took " + FormatSeconds(NowInSeconds() - start) + " seconds");
    QMetaObject::invokeMethod(this, &TestsTree::FinishMultiProcessRun, Qt::QueuedConnection);
}

void TestsTree::FinishMultiProcessRun() {
    if (dispatcher.joinable())
        dispatcher.join();
    if (testerServer)
        testerServer->Stop();
    testerServer.reset();
    running = false;
}

void TestsTree::RunTestResult(json params, IIPC*) {
    if (!params.is_object())
        return;
    const auto name = params.find("testFileName");
    const auto passed = params.find("passed");
    const auto time = params.find("time");
    // A result that names no row of this tree, or has a member of the wrong type, is no result.
    if (name == params.end() || !name->is_string() || passed == params.end() || !passed->is_boolean() ||
        time == params.end() || !time->is_number())
        return;
    TestsTreeItem* row = FindRow(name->get<std::string>());
    if (!row)
        return;
    (passed->get<bool>() ? runState.passedCount : runState.failedCount) += 1;
    const double seconds = time->get<double>();
    runState.elapsedSeconds += seconds;
    row->setText(kTimeColumn, QString::number(seconds, 'g', 6));
    UpdateSummary();
    UpdateResultItem(row, passed->get<bool>());
}

void TestsTree::RunTestPath(json params, IIPC* iIPC) {
    if (!params.is_object() || !params.contains("testFileName") || !params["testFileName"].is_string())
        return;
    if (TestsTreeItem* row = FindRow(params["testFileName"].get<std::string>()))
        RunTestItem(row, iIPC);
}

void TestsTree::DoServerCommand(json, IIPC*) {}

void TestsTree::DoClientCommand(json, IIPC*) {}

void TestsTree::ConnectToDispatcher(const std::string& pipeName) {
    IPC::Descriptor socket = IPC::Connect(pipeName);
    if (!socket) {
        LogToConsoles("No test dispatcher listens on " + pipeName);
        return;
    }
    const int number = socket.Get();
    dispatcherLink = std::make_shared<DispatcherLink>(std::move(socket));
    testerOutput = std::make_unique<SocketStream>(number);
    dispatcherReader = std::thread([this, number, link = dispatcherLink.get()] {
        std::string line;
        char buffer[4096];
        for (ssize_t count; (count = ::read(number, buffer, sizeof buffer)) > 0;) {
            for (const char c : std::string_view(buffer, count)) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                const json command = ParseBoundedJson(std::exchange(line, {}));
                const std::string name = command.is_object() ? command.value("cmd", "") : "";
                if (name == "RunTest" && command.contains("params"))
                    emit SignalRunTestPath(command["params"], link);
                else if (name == "exit")
                    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        }
    });
    AnnounceTester(dispatcherLink.get());
}
