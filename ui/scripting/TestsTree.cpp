/*
 * Builds the tree of script tests, sorts its rows and keeps the check marks that decide what a run
 * takes. Refresh scans the folders into rows and fills rowsByPath, through which the runner's
 * filter later finds a row from its path. A click on a check box reaches OnItemChanged, which
 * spreads the mark and has CollectEnabledTests count, queue and save. The flag `updating` keeps
 * the tree's own changes from being handled as clicks, and sorting is off while rows are added,
 * removed or collected, so that they do not move meanwhile.
 */
#include "ui/scripting/TestsTree.h"

#include "core/app/AppMessages.h"
#include "core/app/Application.h"
#include "core/commands/ShortcutSettings.h"
#include "lingvel/I18N.h"
#include "ui/common/Desktop.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/scripting/ScriptEditor.h"
#include "ui/scripting/ScriptingStartup.h"
#include "ui/scripting/TestsTreePrivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>

using namespace Velmo;
using namespace TestsPanel;

Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(IIPC*)

namespace {

/// The run time of a row for sorting: the number, without a trailing unit.
double TimeOf(QString text) {
    // So "0.25s" gives 0.25, and text that is no number gives 0.
    if (text.endsWith('s'))
        text.chop(1);
    return text.toDouble();
}

} // namespace

TestsTreeItem::~TestsTreeItem() = default;

// Qt swaps the operands for a descending sort, so a plain comparison turns the whole order round.
// Where a group must stay on top in both orders, the result is flipped along with the sort order.
bool TestsTreeItem::operator<(const QTreeWidgetItem& other) const {
    const QTreeWidget* tree = treeWidget();
    if (!tree)
        return false;
    const bool ascending = tree->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    if (type() != other.type())
        return ascending ? type() < other.type() : other.type() < type();
    // No message is less than another, so a stable sort keeps them in the order they have.
    if (type() == MessageItem)
        return false;
    const int column = tree->sortColumn();
    if (column != kTimeColumn && column != kResultColumn)
        return QTreeWidgetItem::operator<(other);
    // Rows with a time come before rows without one in both orders. Ascending, a timed row is less
    // than an untimed one. Descending, Qt asks whether the untimed row is less than the timed one,
    // and the answer true again puts the timed row first.
    const QString mine = text(kTimeColumn), theirs = other.text(kTimeColumn);
    if (mine.isEmpty())
        return !theirs.isEmpty() && !ascending;
    if (theirs.isEmpty())
        return ascending;
    if (column == kResultColumn)
        return QTreeWidgetItem::operator<(other);
    // Compared as numbers, since as text 10 would sort before 9.
    return TimeOf(mine) < TimeOf(theirs);
}

TestsTree::TestsTree(ScriptEditor* editor, QWidget* parent) : QTreeWidget(parent), editor(editor) {
    runState.recursive = true;
    // The runner asks by path, and the answer comes from the check marks as they stand at that
    // moment, not from testQueue.
    runState.filter = [this](const std::string& path) { return IsTestEnabled(path); };
    runState.afterEachTest = [this] { UpdateSummary(); };
    // The tester is this same program; the environment variable alone tells it to connect to the
    // pipe once its window is up. It is started detached, so it outlives the local process object.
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

    // A queued signal stores copies of its arguments until the slot runs, for which Qt must know
    // their types.
    qRegisterMetaType<json>("json");
    qRegisterMetaType<IIPC*>("IIPC*");
    qRegisterMetaType<std::string>("std::string");
    // Queued, so that the slots run in the thread of this widget even when a signal is emitted
    // from another one; rows may be touched only there.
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
    // The tree leaves the console log before it goes, so that no later line is sent to a destroyed
    // panel. The links are closed in the body because the members their threads use still exist
    // here.
    RemoveConsoleLog(this);
    CloseTesterLinks();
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

// Adds the folder and all below it, parents before children. The paths are joined with "/" and
// serve both as row text and as keys of rowsByPath, so a lookup must spell them the same way. It
// adds to foundCount without resetting it, which lets Refresh total several folders. Callers set
// `updating` and switch sorting off first.
void TestsTree::ScanTestDirectory(const std::string& path, const json& flags, TestsTreeItem* parent, bool added) {
    const QDir dir(QString::fromStdString(path));
    const QString lowerName = dir.dirName().toLower();
    if (lowerName == "testutils" || lowerName == "gryphjs")
        return;
    const QStringList texts{dir.dirName(), {}, {}, QString::fromStdString(path)};
    // Only a top row can be an AddedDirectoryItem, the one kind that the context menu offers to
    // remove; folders below it are plain directories.
    TestsTreeItem* row = parent ? new TestsTreeItem(parent, texts, DirectoryItem)
                                : new TestsTreeItem(this, texts, added ? AddedDirectoryItem : DirectoryItem);
    if (!parent)
        row->setExpanded(true);
    rowsByPath[path] = row;
    row->setCheckState(kNameColumn,
                       GetSavedCheckState(QString::fromStdString(path), flags) ? Qt::Checked : Qt::Unchecked);

    const QDir::SortFlags sorting = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    // Leaving out "." and ".." keeps the recursion from running in circles.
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
    // A path without an entry, such as a test file new since the last save, counts as checked, and
    // so does an entry that is not a boolean.
    const auto found = flags.find(path.toStdString());
    return found == flags.end() || !found->is_boolean() || found->get<bool>();
}

void TestsTree::Refresh() {
    // The old value is kept rather than assuming false, so that a nested call does not lift the
    // guard of its caller.
    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    const auto restore = qScopeGuard([&] {
        setSortingEnabled(wasSorting);
        updating = wasUpdating;
    });

    // This deletes the rows, so the map of pointers to them must be emptied along with it.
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
    // The canonical path is empty when the folder cannot be resolved; the chosen path is then used
    // as it is.
    const QString folder = canonical.isEmpty() ? chosen : canonical;
    WriteAddedDirs(ReadAddedDirs() << folder);

    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    // Null flags hold no saved marks, so every new row starts checked.
    ScanTestDirectory(folder.toStdString(), nullptr, nullptr, true);
    SetHeaderCount(foundCount);
    ResizeColumns();
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

// Must run before the row is deleted, or rowsByPath would keep pointers to freed rows. Messages
// have no entry in the map and are skipped, and only test files lower the count that the header
// shows.
void TestsTree::ForgetRows(QTreeWidgetItem* row) {
    if (row->type() == TestFileItem)
        --foundCount;
    if (row->type() != MessageItem)
        rowsByPath.erase(PathOf(row));
    for (int child = 0; child < row->childCount(); ++child)
        ForgetRows(row->child(child));
}

// The caller must already have entered the kGroup group of `settings`, as the context menu does;
// the key is used here without it. The row must be a top one that the user added, and it is gone
// on return.
void TestsTree::RemoveTestDirectory(QSettings& settings, TestsTreeItem* row) {
    QStringList dirs = settings.value(kAddedDirsKey).toStringList();
    dirs.removeOne(row->text(kPathColumn));
    settings.setValue(kAddedDirsKey, dirs);

    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    ForgetRows(row);
    // Deleting the item also deletes its children and takes it out of the tree.
    delete row;
    SetHeaderCount(foundCount);
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

void TestsTree::OnItemChanged(QTreeWidgetItem* row, int column) {
    // Writing a result or a time also raises itemChanged, so changes during a run are not treated
    // as clicks.
    if (updating || running)
        return;
    updating = true;
    const bool wasSorting = isSortingEnabled();
    setSortingEnabled(false);
    setUpdatesEnabled(false);
    const Qt::CheckState state = row->checkState(kNameColumn);
    // A mark goes down to everything below, but upwards only when it is set. Checking one test in
    // an unchecked folder checks the folder too, as the test could not run otherwise; unchecking
    // one test leaves the folder and its other tests alone.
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
        // Messages have no check box, and setting a state would give them one.
        if (child->type() == MessageItem)
            continue;
        child->setCheckState(kNameColumn, state);
        SetChildrenCheckState(child, column, state);
    }
}

void TestsTree::CollectEnabledTests(bool resetResults) {
    const bool wasUpdating = std::exchange(updating, true);
    const bool wasSorting = isSortingEnabled();
    // Clearing the texts of a sorted column would otherwise reorder the rows under the iterator,
    // which could then skip some or meet them twice.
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
        // The row's own mark is saved, not whether it would run: a checked test below an unchecked
        // folder is stored as true. A tree without rows saves a null value, which later reads as
        // no flags.
        if (row->type() != MessageItem)
            flags[PathOf(row)] = checked;
    }
    WriteRunSetting(kTestFlagsKey, QString::fromStdString(flags.dump()));
    setSortingEnabled(wasSorting);
    updating = wasUpdating;
}

std::uint64_t TestsTree::CountEnabledTests(QTreeWidgetItem* row) const {
    // A test ends the descent, so its messages are not visited. A folder sums its children, and a
    // message row has none and gives 0.
    if (row->type() == TestFileItem)
        return IsTestEnabled(PathOf(row)) ? 1 : 0;
    std::uint64_t count = 0;
    for (int child = 0; child < row->childCount(); ++child)
        count += CountEnabledTests(row->child(child));
    return count;
}

// Works in two passes: first everything below the top rows is unchecked, then each failed test is
// checked together with all rows above it. With a.js passed and b.js failed in one folder, b.js,
// the folder and the top row end up checked.
void TestsTree::EnableOnlyFailedTests() {
    // Without this, checking the folder of a failed test would reach OnItemChanged, which would
    // check all the other tests in it again.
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
    // A failure is known only by the text in the result column, so tests that have not run count
    // as not failed, and clearing the results loses the selection.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->type() == TestFileItem && (*it)->text(kResultColumn) == failedText)
            for (QTreeWidgetItem* row = *it; row; row = row->parent())
                row->setCheckState(kNameColumn, Qt::Checked);
    updating = wasUpdating;
}

// Walks from the row up to its top row and stops at the first one not checked. A path without a
// row is not enabled, so the runner skips files that the scan left out.
bool TestsTree::IsTestEnabled(const std::string& path) const {
    const TestsTreeItem* row = FindRow(path);
    if (!row)
        return false;
    for (const QTreeWidgetItem* above = row; above; above = above->parent())
        if (above->checkState(kNameColumn) != Qt::Checked)
            return false;
    return true;
}
void TestsTree::OpenTest(TestsTreeItem* row) {
    const QString path = row->text(kPathColumn);
    // The test is case-sensitive. A script goes only to the editor, and without one nothing
    // happens; it is never opened as a document.
    if (path.endsWith(".js")) {
        if (editor)
            editor->LoadScriptFile(path.toStdString(), true);
    } else if (QtMainWindow* window = GetMainWindow()) {
        // A test's sketch replaces the user's, which is not dropped unasked.
        ConfirmDiscardChanges(Tr("Confirm and discard"), [window, path] { window->Open(path, false, true); });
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
    // The current row is used, not the one under the pointer, and it is null when no row is
    // current; hence the checks on `row` below.
    auto* row = static_cast<TestsTreeItem*>(currentItem());
    QMenu menu;
    // Both labels lead to the same method, which starts a run or asks the present one to stop.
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
    // The fallback is true here but false for ignoring failures, so messages are suppressed until
    // the user decides otherwise. Other readers of these keys need the same fallbacks to agree
    // with the check marks shown.
    suppress->setChecked(ReadRunSetting(kSuppressMessagesKey, true).toBool());
    connect(suppress, &QAction::triggered, this, [](bool on) { WriteRunSetting(kSuppressMessagesKey, on); });
    menu.addSeparator();
    // Rows must not be removed while a run writes to them.
    menu.addAction(QTr("Add Directory to Tree"), this, &TestsTree::AddTestDirectory);
    if (row && row->type() == AddedDirectoryItem)
        menu.addAction(QTr("Remove Directory from Tree"), this,
                       [this, row] {
                           QSettings settings;
                           // RemoveTestDirectory expects the group to be entered already.
                           settings.beginGroup(kGroup);
                           RemoveTestDirectory(settings, row);
                       })
            ->setEnabled(!running);
    menu.addAction(QTr("Refresh"), this, &TestsTree::Refresh)->setEnabled(!running);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(viewport()->mapToGlobal(position));
}
