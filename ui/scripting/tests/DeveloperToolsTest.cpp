/*
 * These tests drive the script editor, the highlighter, the tests panel, the developer menu and
 * the journaling through a main window that the fixture makes. State that a window takes up when
 * it opens is written to files and QSettings first; then comes Restart(), and pointers into the
 * old window have to be fetched again. The panel's tests run small scripts from a scratch folder,
 * in this process or through testers that talk JSON lines over a socket. The journaling tests
 * record a session, replay its file on a new sketch and compare a text description of both models.
 */
#include "core/app/Settings.h"
#include "core/cameras/Cameras.h"
#include "core/commands/CommandNames.h"
#include "core/commands/KeyboardInput.h"
#include "core/commands/ShortcutSettings.h"
#include "core/files/Files.h"
#include "core/ipc/Pipe.h"
#include "core/layers/Layers.h"
#include "core/materials/MaterialServer.h"
#include "core/materials/SampleMaterialsCache.h"
#include "core/tools/EditContext.h"
#include "core/tools/Events.h"
#include "core/tools/ToolUI.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/journal/Journal.h"
#include "testing/WindowFixture.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/scripting/JSHighlighter.h"
#include "ui/scripting/ScriptEditor.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/TestsTree.h"

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <thread>

using testing::HasSubstr;

namespace {

// The parent folders are made first, since an output stream creates a file but no directory. A
// file that exists is overwritten.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    // The empty braces are the end-of-stream iterator, so the string is built from everything
    // between the two iterators, line breaks included.
    return {std::istreambuf_iterator<char>(file), {}};
}

/// The colour of a character of a highlighted line.
struct Colouring {
    QString line;
    // Counted from 0 within the line.
    int position;
    // An invalid QColor() means that the highlighter sets no foreground at this position.
    QColor colour;
    bool bold;
};

} // namespace

class ScriptEditorTest : public WindowFixture {
protected:
    // The editor exists only once the script windows are created, so it is fetched after that
    // call. It belongs to this window: after a Restart() the member is out of date.
    ScriptEditorTest() {
        window->CreateScriptWindows();
        editor = window->GetScriptEditor();
    }

    ScriptEditor* editor = nullptr;
};

// The layer's name goes from the editor through the engine to the kernel and is looked up there as
// UTF-8, so a lossy conversion on the way would make the lookup fail. Running also writes the text
// to the scratch file, from which the next window's editor is filled.
TEST_F(ScriptEditorTest, RunsTextOfAnyAlphabetAndHasItBackAfterARestart) {
    const QString script = "var name = \"Grüße, Ζεύς ✓\";\n"
                           "Velmo.Layers.AddLayer(Velmo.Model.GetHistoryID(), name, true);";
    editor->setPlainText(script);
    editor->RunScript();
    EXPECT_NE(Velmo::Layers::GetLayerID("Grüße, Ζεύς ✓"), Gryph::INVALID_ID);
    EXPECT_EQ(ReadFile(ScriptEditor::GetScratchFilePath()), script.toStdString());

    Restart();
    window->CreateScriptWindows();
    // Asks the new window for its editor, as `editor` still points to that of the window before
    // the restart.
    EXPECT_EQ(window->GetScriptEditor()->toPlainText(), script);
}

TEST_F(ScriptEditorTest, RunsTheSelectionAndInsertsSpacesForTab) {
    editor->setPlainText("Velmo.Layers.AddLayer(Velmo.Model.GetHistoryID(), \"Chosen\", true);\n"
                         "Velmo.Layers.AddLayer(Velmo.Model.GetHistoryID(), \"Left out\", true);");
    QTextCursor cursor = editor->textCursor();
    // Moving to the start and then to the line's end with the anchor kept selects the first line
    // alone, without its line break.
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->RunSelection();
    EXPECT_NE(Velmo::Layers::GetLayerID("Chosen"), Gryph::INVALID_ID);
    EXPECT_EQ(Velmo::Layers::GetLayerID("Left out"), Gryph::INVALID_ID);

    editor->clear();
    // The key event goes straight to the editor, so the test doesn't depend on which widget has
    // the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(editor, &tab);
    EXPECT_EQ(editor->toPlainText(), "    ");
}

// With the second argument true, two lines are put before the script: a comment with the path as
// it was given, and `testPath` with the folder's canonical path, in which links are resolved. The
// two can differ when the scratch folder is reached through a link. The file's last line break is
// not in the expected text.
TEST_F(ScriptEditorTest, LoadsATestWithItsHeader) {
    const std::string path = TempPath("folder/test.js");
    WriteFile(path, "function runtest() {\n    return \"ä\" == \"ä\";\n}\n");
    editor->LoadScriptFile(path, true);
    const QString folder = QFileInfo(QString::fromStdString(path)).canonicalPath();
    EXPECT_EQ(editor->toPlainText(), "// " + QString::fromStdString(path) + "\ntestPath = \"" + folder +
                                         "\";\nfunction runtest() {\n    return \"ä\" == \"ä\";\n}");
    // A file that cannot be read leaves the text of the one before in the editor.
    editor->LoadScriptFile(TempPath("missing.js"), true);
    EXPECT_THAT(editor->toPlainText().toStdString(), HasSubstr("runtest"));
}

// The box makes the sketch modified, which is what brings up the question. Rejecting it must keep
// the model, so the sketch still counts as modified afterwards.
TEST_F(ScriptEditorTest, RunAsTestAsksAboutUnsavedChangesFirst) {
    AddBox();
    editor->setPlainText("function runtest() { return true; }");
    // Set up before the run, because a modal dialog holds the call that opens it until something
    // answers.
    ExpectDialog([](QDialog& dialog) { dialog.reject(); });
    editor->RunAsTest();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(Velmo::Model::IsModified());
}

TEST(JSHighlighterTest, ColoursKeywordsCommentsStringsAndCalls) {
    // Each case names one character. In `x = 1; // if` position 10 is the i of `if`, which must
    // have the comment's colour. In `"a" + "b"` position 4 is the plus sign, expected in the
    // string colour like its neighbours. Text in single quotes and numbers are expected without a
    // colour.
    const Colouring cases[] = {
        {"var x = 1;", 0, Qt::blue, true},
        {"if(x) {}", 0, Qt::darkRed, false},
        {"x = 1; // if", 10, Qt::darkGreen, false},
        {"\"a\" + \"b\"", 4, Qt::darkMagenta, false},
        {"x = 12;", 4, QColor(), false},
        {"x = 'a';", 5, QColor(), false},
        {"/*/ var", 2, Qt::darkGreen, false},
        {"/*/ var", 4, Qt::blue, true},
    };
    for (const Colouring& expected : cases) {
        QTextDocument document(expected.line);
        JSHighlighter highlighter(&document);
        // QSyntaxHighlighter puts off its first pass to the event loop, which doesn't run here, so
        // the pass is asked for directly.
        highlighter.rehighlight();
        const QTextLayout* layout = document.firstBlock().layout();
        QTextCharFormat format;
        // A range covers its start but not its end: start 4 and length 3 cover 4, 5 and 6. When
        // several ranges hold the position, the last one counts.
        for (const QTextLayout::FormatRange& range : layout->formats())
            if (range.start <= expected.position && expected.position < range.start + range.length)
                format = range.format;
        // A format without a foreground would still answer with a black brush, so the property is
        // tested first to tell "no colour" from black.
        const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
        EXPECT_EQ(colour, expected.colour) << expected.line.toStdString() << " at " << expected.position;
        EXPECT_EQ(format.fontWeight() == QFont::Bold, expected.bold) << expected.line.toStdString();
    }

    // A comment over three lines. The second line has no comment mark of its own, so it can be
    // green only if the state of the line before is carried on.
    QTextDocument document("a /* open\nstill var\nclosed */ var");
    JSHighlighter highlighter(&document);
    highlighter.rehighlight();
    const QTextBlock inside = document.findBlockByNumber(1), after = document.findBlockByNumber(2);
    // State 1 means that the line ends inside a comment, 0 that it does not. A block that was
    // never highlighted has -1, so the 0 below also shows that the last line was processed.
    EXPECT_EQ(inside.userState(), 1);
    EXPECT_EQ(after.userState(), 0);
    EXPECT_EQ(inside.layout()->formats().back().format.foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(after.layout()->formats().back().format.foreground().color(), QColor(Qt::blue));
}

/// A tests folder that the panel lists beside the program's own, which is left unchecked.
class TestsPanelTest : public WindowFixture {
protected:
    // The order matters: the files and settings have to be there when Restart() makes the window,
    // since the panel is filled from them, and `tree` can be fetched only from the new window.
    TestsPanelTest() {
        folder = TempPath("suite");
        // A test runs between these two hooks. Without a pretest it would count as failed whatever
        // its own result, so both simply answer true.
        WriteFile(folder + "/_pretest.jst", "function pretest(path) { return true; }\n"
                                            "function posttest(path) { return true; }\n");
        WriteFile(folder + "/pass.js", "function runtest() { return true; }\n");
        WriteFile(folder + "/fail.js", "function runtest() { return false; }\n");
        WriteFile(folder + "/sub/model.js", "function runtest() { return true; }\n");
        // This script and the text file below are there to be left out: one by its folder, the
        // other by its extension.
        WriteFile(folder + "/TestUtils/helper.js", "");
        WriteFile(folder + "/readme.txt", "");

        std::string root;
        GetTestsDirectory(root);
        QSettings settings;
        settings.setValue("DotMenuAccessKey", VELMO_DEVELOPER_ACCESS_CODE);
        settings.setValue(kShowDotMenuKey, true);
        settings.setValue("TestWindowsVisible", true);
        // A list with one entry; the panel reads its added folders from this key.
        settings.setValue("RunTests/AddedDirs", QStringList(QString::fromStdString(folder)));
        // The flags are a JSON object from path to checked state, here `{"<root>": false}`. With
        // the program's own tests unchecked, a run covers just the three scripts above, and the
        // counts in the tests below rely on that.
        settings.setValue("RunTests/testFlags", QString::fromStdString(json{{root, false}}.dump()));
        Restart();
        tree = window->GetTestsTree();
    }

    // An empty name gives the folder's own row, and a path that isn't listed gives null. The row
    // is looked up at each call, so the answer also holds after a Refresh().
    TestsTreeItem* Row(const std::string& name) const { return tree->FindRow(folder + name); }
    // Column 0 holds the name, 1 the time and 2 the result, which is empty for a test that has not
    // run. The row must exist, as it is not checked for null.
    std::string Result(const std::string& name) const { return Row(name)->text(2).toStdString(); }

    std::string folder;
    // Owned by the window, so a test that calls Restart() has to set it again before it uses
    // Row().
    TestsTree* tree = nullptr;
};

// Checks which paths become rows and where they hang. The null checks come first and are fatal,
// because the lines after them go through both pointers.
TEST_F(TestsPanelTest, ListsTheTestsOfAnAddedFolder) {
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(Row(""), nullptr);
    EXPECT_EQ(Row("")->type(), AddedDirectoryItem);
    // Compares pointers: the row found by path has to be the very one under the folder.
    EXPECT_EQ(Row("/sub")->child(0), Row("/sub/model.js"));
    EXPECT_EQ(Row("/TestUtils"), nullptr);
    EXPECT_EQ(Row("/readme.txt"), nullptr);
    // Directories above tests.
    EXPECT_EQ(Row("")->child(0), Row("/sub"));
    EXPECT_TRUE(tree->IsTestEnabled(folder + "/pass.js"));
}

// The sketch is saved into the tests folder and the window restarted, so that the panel lists it
// and the next sketch starts unmodified. The second box then makes the change that the question is
// about.
TEST_F(TestsPanelTest, OpeningATestsSketchAsksBeforeItDropsTheUsersChanges) {
    AddBox();
    ASSERT_TRUE(Velmo::SaveFile(folder + "/case.vmd"));
    Restart();
    tree = window->GetTestsTree();
    AddBox({20, 0, 0}, {21, 1, 1});
    ASSERT_NE(Row("/case.vmd"), nullptr);
    // The answer is registered before the double click, as the question blocks the signal until it
    // is closed.
    ExpectQuestion("unsaved changes", "Cancel");
    emit tree->itemDoubleClicked(Row("/case.vmd"), 0);
    // Cancelled, the sketch is still the untitled one with the star for unsaved changes: nothing
    // was opened and nothing was saved.
    EXPECT_TRUE(window->windowTitle().endsWith("Untitled.vmd*")) << window->windowTitle().toStdString();
}

// The run in this process is over when the call returns, so the rows are read without waiting. One
// failed test is enough to mark the folder above it as failed.
TEST_F(TestsPanelTest, RunsAFolderAndShowsEachResultAndTime) {
    tree->RunAllInProcess();
    EXPECT_EQ(Result("/pass.js"), "Passed");
    EXPECT_EQ(Result("/fail.js"), "Failed");
    EXPECT_EQ(Result("/sub/model.js"), "Passed");
    EXPECT_EQ(Result(""), "Failed");
    // Times from a run of the whole list carry the unit s; the end of this test shows the other
    // form.
    EXPECT_TRUE(Row("/pass.js")->text(1).endsWith("s"));
    EXPECT_EQ(Row("/pass.js")->foreground(2).color(), QColor(50, 131, 48));
    EXPECT_EQ(Row("/fail.js")->foreground(2).color(), QColor(255, 0, 0));
    const std::string header = tree->headerItem()->text(0).toStdString();
    // Three of three enabled tests ran, two passed and one failed. The time varies, so the text is
    // compared only up to it.
    EXPECT_THAT(header, HasSubstr("(3 / 3) / Passed: 2 / Failed: 1 / Time: "));
    EXPECT_FALSE(tree->IsRunning());

    // A folder run alone passes only when none of its tests fails.
    tree->RunTestItem(Row(""), nullptr);
    EXPECT_EQ(Result(""), "Failed");
    // The subfolder holds just a passing test, so it passes although its parent failed.
    tree->RunTestItem(Row("/sub"), nullptr);
    EXPECT_EQ(Result("/sub"), "Passed");
    // A single test's time has no unit.
    tree->RunTestItem(Row("/pass.js"), nullptr);
    EXPECT_FALSE(Row("/pass.js")->text(1).endsWith("s"));
}

TEST_F(TestsPanelTest, UncheckedTestsAndTheirFoldersAreSkippedAndRemembered) {
    // Unchecking a folder also unchecks the tests in it, as the next lines show for
    // `/sub/model.js`.
    Row("/sub")->setCheckState(0, Qt::Unchecked);
    Row("/fail.js")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(tree->IsTestEnabled(folder + "/sub/model.js"));
    // Read through a new QSettings object right after the click, so the panel must store the flags
    // at each change and not only when it closes.
    const json flags = json::parse(QSettings().value("RunTests/testFlags").toString().toStdString());
    EXPECT_EQ(flags[folder + "/sub/model.js"], false);
    EXPECT_EQ(flags[folder + "/pass.js"], true);

    // Refresh() fills the rows again, so a state that survives it comes from the stored flags and
    // not from the old row.
    tree->Refresh();
    EXPECT_EQ(Row("/fail.js")->checkState(0), Qt::Unchecked);
    tree->RunAllInProcess();
    EXPECT_EQ(Result("/pass.js"), "Passed");
    // Empty and not "Failed": a skipped test gets no result at all.
    EXPECT_EQ(Result("/fail.js"), "");

    // Flags that are no JSON leave everything checked.
    QSettings().setValue("RunTests/testFlags", "{not json");
    tree->Refresh();
    EXPECT_EQ(Row("/fail.js")->checkState(0), Qt::Checked);
}

// After a run with one failure, the failed test and the folder above it stay checked, while the
// passed test and the subfolder in which nothing failed are unchecked.
TEST_F(TestsPanelTest, OnlyFailedTestsStayEnabledAndAnAddedFolderGoesWithItsTests) {
    tree->RunAllInProcess();
    tree->EnableOnlyFailedTests();
    // The first element spells out std::pair, from which the type of the whole list is deduced;
    // the others can then be plain braces.
    for (const auto& [name, state] : {std::pair{"", Qt::Checked},
                                      {"/fail.js", Qt::Checked},
                                      {"/pass.js", Qt::Unchecked},
                                      {"/sub", Qt::Unchecked},
                                      {"/sub/model.js", Qt::Unchecked}})
        EXPECT_EQ(Row(name)->checkState(0), state) << name;

    // With nothing enabled a multi-process run starts no tester.
    Row("")->setCheckState(0, Qt::Unchecked);
    int started = 0;
    // Replaces the start of a tester process by a counter, so the test can see whether the panel
    // wanted one.
    tree->startTester = [&started] { ++started; };
    tree->RunAllMultiProcess();
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(tree->IsRunning());

    tree->Refresh();
    // The header reads "Tests: N" after a Refresh(), and the part behind the first space is the
    // number. With "Tests: 12" this gives 12, and removing the folder with its three tests has to
    // leave "Tests: 9".
    const int listed = tree->headerItem()->text(0).section(' ', 1).toInt();
    QSettings settings;
    // RemoveTestDirectory() is handed settings with this group open, so `AddedDirs` below means
    // `RunTests/AddedDirs`.
    settings.beginGroup("RunTests");
    tree->RemoveTestDirectory(settings, Row(""));
    EXPECT_EQ(Row(""), nullptr);
    EXPECT_EQ(Row("/sub/model.js"), nullptr);
    EXPECT_TRUE(settings.value("AddedDirs").toStringList().isEmpty());
    EXPECT_EQ(tree->headerItem()->text(0), "Tests: " + QString::number(listed - 3));
}

// A result that a script reports becomes a child row of its test, with the function and line it
// came from. Running such a row runs the test again, but time and result must not be written into
// the message row.
TEST_F(TestsPanelTest, AMessageRowRunsTheTestsFolderButIsNotMarked) {
    WriteFile(folder + "/fail.js", "function runtest() { reportTestResult(\"FAIL\"); return false; }\n");
    tree->RunTestItem(Row("/fail.js"), nullptr);
    // Fatal when it fails, since the next line uses the child.
    ASSERT_EQ(Row("/fail.js")->childCount(), 1);
    auto* message = static_cast<TestsTreeItem*>(Row("/fail.js")->child(0));
    EXPECT_EQ(message->type(), MessageItem);
    EXPECT_THAT(message->text(0).toStdString(), HasSubstr("runtest() @ line 1"));

    tree->RunTestItem(message, nullptr);
    // Still one message after the second run, so a run clears those of the run before. The child
    // is fetched again because the run may have replaced the row.
    ASSERT_EQ(Row("/fail.js")->childCount(), 1);
    EXPECT_EQ(Row("/fail.js")->child(0)->text(1), "");
    EXPECT_EQ(Row("/fail.js")->child(0)->text(2), "");
    EXPECT_FALSE(tree->IsRunning());
}

// Results arrive from other processes as JSON, so their shape is checked before they count. The
// five bad ones have a time as text, a number for `passed`, an unlisted test, no test name, and no
// object at all. None may touch the counters or a row.
TEST_F(TestsPanelTest, ResultsOfTheWrongShapeAreIgnored) {
    for (const json& params : {json{{"passed", true}, {"testFileName", folder + "/pass.js"}, {"time", "2"}},
                               json{{"passed", 1}, {"testFileName", folder + "/pass.js"}, {"time", 2}},
                               json{{"passed", true}, {"testFileName", folder + "/none.js"}, {"time", 2}},
                               json{{"passed", true}, {"time", 2}}, json("text")})
        tree->RunTestResult(params, nullptr);
    EXPECT_EQ(tree->GetRunState().passedCount, 0u);
    EXPECT_EQ(Result("/pass.js"), "");
    // The same call with the right types counts at once: one failure, 3 seconds in total, and both
    // columns filled.
    tree->RunTestResult({{"passed", false}, {"testFileName", folder + "/pass.js"}, {"time", 3}}, nullptr);
    EXPECT_EQ(tree->GetRunState().failedCount, 1u);
    EXPECT_EQ(tree->GetRunState().elapsedSeconds, 3);
    EXPECT_EQ(Row("/pass.js")->text(1), "3");
    EXPECT_EQ(Result("/pass.js"), "Failed");
}

// Rows are compared by the column that the tree is sorted by, so the time column is chosen before
// the comparisons.
TEST_F(TestsPanelTest, SortsTimesAsNumbers) {
    Row("/pass.js")->setText(1, "0.25");
    Row("/fail.js")->setText(1, "0.3");
    tree->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_TRUE(*Row("/pass.js") < *Row("/fail.js"));
    // As text "10.5s" would come before "9.25s". Compared as numbers, with the unit left aside,
    // 9.25 comes first.
    Row("/pass.js")->setText(1, "10.5s");
    Row("/fail.js")->setText(1, "9.25s");
    EXPECT_TRUE(*Row("/fail.js") < *Row("/pass.js"));
    // A test without a time sorts after one that has a time.
    Row("/fail.js")->setText(1, "");
    EXPECT_TRUE(*Row("/pass.js") < *Row("/fail.js"));
    // A folder stays before the tests even when it has no time to compare.
    EXPECT_TRUE(*Row("/sub") < *Row("/pass.js"));
}

// The settings must hold the folder's real path and not the link that was picked, and the rows are
// then found under that real path.
TEST_F(TestsPanelTest, AFolderReachedThroughALinkIsRunThroughItsRealPath) {
    const std::string link = TempPath("link");
    std::filesystem::create_directory_symlink(folder, link);
    // Drops the folder that the constructor added, so that it can come back only by way of the
    // link.
    QSettings().setValue("RunTests/AddedDirs", QStringList());
    tree->Refresh();
    ExpectFileDialog(link);
    tree->AddTestDirectory();
    // Made canonical here too, as the scratch folder's own path may contain a link.
    const QString real = QFileInfo(QString::fromStdString(folder)).canonicalFilePath();
    EXPECT_EQ(QSettings().value("RunTests/AddedDirs").toStringList(), QStringList(real));
    tree->RunAllInProcess();
    EXPECT_EQ(tree->FindRow(real.toStdString() + "/pass.js")->text(2), "Passed");
}

// The command comes from a script that is still being evaluated. Starting a run there has to be
// refused with a balloon, and no test may get a result.
TEST_F(TestsPanelTest, NoRunStartsInsideAScript) {
    EnsureScriptingInitialized(true);
    EvaluateScript("Velmo.Commands.DoCommand(\"Test: Run All Enabled Tests\");", "");
    EXPECT_EQ(Result("/pass.js"), "");
    EXPECT_THAT(BalloonTexts(), HasSubstr("cannot start"));
}

/// A tester in this process that answers each test it is sent, or hangs up on the first.
struct FakeTester {
    // The member initializer connects, so the server must be listening when a tester is made. All
    // members exist before the thread starts, because it is assigned in the body.
    explicit FakeTester(bool hangUp) : socket(Velmo::IPC::Connect(TestsTree::kTestServerPipe)) {
        reader = std::thread([this, hangUp] {
            // Says that this tester is free. It is sent again after each result, which is how the
            // dispatcher learns that it can hand out the next test.
            Velmo::IPC::SendLine(socket, R"({"cmd":"AddTester","params":{"Tester":1}})");
            std::string line;
            char c;
            // Reads byte by byte up to a line break, so parts of a line that arrive separately are
            // put together. The loop ends when the connection is shut down, as read() then returns
            // 0.
            while (::read(socket.Get(), &c, 1) == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                // Takes the finished line and leaves an empty one for the next command.
                const json command = json::parse(std::exchange(line, {}));
                {
                    // The test's thread reads the list through Count(). The lock is held for the
                    // entry alone and not while an answer is sent.
                    const std::scoped_lock lock(mutex);
                    commands.push_back(command["cmd"]);
                }
                if (command["cmd"] != "RunTest")
                    continue;
                // The command is already recorded at this point. The socket is shut down and not
                // closed, so the descriptor stays valid for the destructor.
                if (hangUp) {
                    ::shutdown(socket.Get(), SHUT_RDWR);
                    return;
                }
                // The answer depends on the name alone: `pass.js` passes, any other test fails,
                // and each takes 2 seconds. No script is run.
                const std::string test = command["params"]["testFileName"];
                Velmo::IPC::SendLine(
                    socket,
                    json{{"cmd", "RunTestResult"},
                         {"params", {{"passed", test.ends_with("pass.js")}, {"testFileName", test}, {"time", 2}}}}
                        .dump());
                Velmo::IPC::SendLine(socket, R"({"cmd":"AddTester","params":{"Tester":1}})");
            }
        });
    }
    // The shutdown wakes the thread from its blocking read; without it join() would wait for as
    // long as the other side keeps the connection open.
    ~FakeTester() {
        ::shutdown(socket.Get(), SHUT_RDWR);
        reader.join();
    }

    std::size_t Count(const std::string& command) {
        const std::scoped_lock lock(mutex);
        return std::ranges::count(commands, command);
    }

    Velmo::IPC::Descriptor socket;
    std::mutex mutex;
    std::vector<std::string> commands;
    std::thread reader;
};

// Two tests stay enabled once the subfolder is unchecked. Each fake result says 2 seconds, so the
// total has to be 4 however the tests were divided between the two testers.
TEST_F(TestsPanelTest, TestersRunTheTestsAndAreSentHome) {
    std::vector<std::unique_ptr<FakeTester>> testers;
    // The window would start a process here; the test adds a tester on a thread instead. The list
    // must outlive the run, as the function keeps a reference to it.
    tree->startTester = [&] { testers.push_back(std::make_unique<FakeTester>(false)); };
    Row("/sub")->setCheckState(0, Qt::Unchecked);
    tree->RunAllMultiProcess();
    // Waits with events served, because this thread also has to handle the testers' answers.
    ASSERT_TRUE(WaitFor([&] { return !tree->IsRunning(); }));
    EXPECT_EQ(Result("/pass.js"), "Passed");
    EXPECT_EQ(Result("/fail.js"), "Failed");
    EXPECT_EQ(Row("/fail.js")->text(1), "2");
    EXPECT_EQ(tree->GetRunState().elapsedSeconds, 4);
    ASSERT_EQ(testers.size(), 2u);
    for (const auto& tester : testers)
        EXPECT_TRUE(WaitFor([&] { return tester->Count("exit") == 1; }));
    // Only the sum is fixed: which tester gets which test depends on timing.
    EXPECT_EQ(testers[0]->Count("RunTest") + testers[1]->Count("RunTest"), 2u);
    // Joins the testers' threads while the window is still there.
    testers.clear();
}

// The only tester hangs up on its first test and no other takes its place. That test fails with
// its tester, the two that are left fail for want of one, and the run still ends.
TEST_F(TestsPanelTest, ALostTesterFailsItsTestAndEndsTheRun) {
    std::vector<std::unique_ptr<FakeTester>> testers;
    tree->startTester = [&] {
        // Later requests for a tester start nothing.
        if (testers.empty())
            testers.push_back(std::make_unique<FakeTester>(true));
    };
    // Shortens the wait for testers that don't come. It is set before the run that uses it.
    tree->testerWait = std::chrono::milliseconds(300);
    tree->RunAllMultiProcess();
    ASSERT_TRUE(WaitFor([&] { return !tree->IsRunning(); }));
    EXPECT_EQ(tree->GetRunState().failedCount, 3u);
    EXPECT_EQ(Result("/pass.js"), "Failed");
    testers.clear();
}

// The roles are turned round: the test is the dispatcher and the window is the tester. The
// expected exchange is an offer, a test sent, its result and a new offer.
TEST_F(TestsPanelTest, ATesterRunsWhatTheDispatcherSendsAndAnswers) {
    std::mutex mutex;
    std::vector<json> received;
    CmdProcessorPool dispatcher(
        TestsTree::kTestServerPipe,
        [&](json command, IIPC* peer) {
            if (!peer)
                return;
            const std::scoped_lock lock(mutex);
            // The test is sent for the first offer only, as `received` is still empty then. If
            // each offer were answered, the tester would run the same test without end.
            if (command["cmd"] == "AddTester" && received.empty())
                peer->Write(json{{"cmd", "RunTest"}, {"params", {{"testFileName", folder + "/pass.js"}}}}.dump());
            received.push_back(command);
        },
        "dispatcher");
    // Must be listening before the restart, since the new window connects to it.
    ASSERT_TRUE(dispatcher.Start());
    // Makes the window that is created next a tester. The variable is removed straight after, so
    // later windows of this process are ordinary ones.
    qputenv(TestsTree::kTesterEnvironment, TestsTree::kTestServerPipe);
    Restart();
    qunsetenv(TestsTree::kTesterEnvironment);
    tree = window->GetTestsTree();

    // Takes the lock anew for each look, so the handler can add messages between two looks.
    const auto count = [&] {
        const std::scoped_lock lock(mutex);
        return received.size();
    };
    ASSERT_TRUE(WaitFor([&] { return count() == 3; }));
    const std::scoped_lock lock(mutex);
    EXPECT_EQ(received[0]["cmd"], "AddTester");
    EXPECT_EQ(received[1]["cmd"], "RunTestResult");
    EXPECT_EQ(received[1]["params"]["passed"], true);
    EXPECT_EQ(received[1]["params"]["testFileName"], folder + "/pass.js");
    EXPECT_EQ(received[2]["cmd"], "AddTester");
    // The tester's own panel shows the result as well.
    EXPECT_EQ(Result("/pass.js"), "Passed");
    dispatcher.Stop();
}

TEST_F(TestsPanelTest, TheDeveloperMenuChoosesTheMaterialServerAndClearsTheCache) {
    QMenu* environments = nullptr;
    // The submenu has no accessor here and is found by its title, which must therefore match
    // exactly.
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->title() == "Material Server Environment")
            environments = menu;
    ASSERT_NE(environments, nullptr);
    const QDir cache(QString::fromStdString(Velmo::SampleMaterials::GetMaterialsCacheDirectory()));
    // A folder inside the cache makes sure that choosing a server removes the cache with its
    // subfolders.
    QDir().mkpath(cache.filePath("sub"));

    QList<QAction*> actions = environments->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[3]->text(), "localhost");
    // The position in the menu is the number of the environment, so the second entry gives 1.
    actions[1]->trigger();
    EXPECT_EQ(Velmo::Materials::MaterialServer::GetEnvironment(), 1);
    EXPECT_FALSE(cache.exists());
    // The check marks are set when the menu is about to open, so the signal is sent by hand.
    emit environments->aboutToShow();
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
}

class DeveloperMenu : public WindowFixture {};

// The menu is allowed but hidden, and its commands are not registered. The shortcut has to show it
// and register its entries without a restart.
TEST_F(DeveloperMenu, ItsEntriesWorkAtOnceWhenItsShortcutShowsIt) {
    using namespace UICommand;
    QSettings().setValue("DotMenuAccessKey", VELMO_DEVELOPER_ACCESS_CODE);
    QSettings().setValue(kShowDotMenuKey, false);
    Restart();
    ASSERT_FALSE(QtMainWindow::IsDotMenuShown());
    EXPECT_FALSE(Velmo::ShortcutSettings::CommandForShortcutExists(kUnnestModel));

    QShortcut* shortcut = nullptr;
    // Looks among the window's direct children, so a shortcut of a nested widget with the same
    // keys isn't taken.
    for (QShortcut* candidate : window->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
        if (candidate->key() == QKeySequence("Ctrl+Shift+Alt+D"))
            shortcut = candidate;
    ASSERT_NE(shortcut, nullptr);
    emit shortcut->activated();
    EXPECT_TRUE(QtMainWindow::IsDotMenuShown());
    for (const char* command : {kUnnestModel, kUpdateQt, kResetCamera, kLaunchJSDebugger, kRunSingleTest})
        EXPECT_TRUE(Velmo::ShortcutSettings::CommandForShortcutExists(command)) << command;
    // Hidden and shown again, it registers nothing twice.
    emit shortcut->activated();
    emit shortcut->activated();
    // Counts by the name of each registered shortcut: two more presses hide and show the menu
    // again, and the count must still be 1.
    EXPECT_EQ(std::ranges::count(Velmo::ShortcutSettings::GetShortcuts(), std::string(kResetCamera),
                                 &Velmo::ShortcutSettings::ShortcutCommand::name),
              1);
}

class JournalingCommands : public WindowFixture {
protected:
    /// Journals the kernel's calls into a fresh file, with the camera where the tests' clicks expect it.
    std::string StartJournal() {
        const std::string path = TempPath("journal.js");
        // File and types are read when journaling starts, so they are set before the call below.
        // That call is a switch: the tests call it once more to stop.
        QSettings().setValue("JournalFileName", QString::fromStdString(path));
        QSettings().setValue("JournalingTypes", QStringList{"Gryph"});
        EnsureScriptingInitialized(true);
        Velmo::Cameras::SetCamera({.position = {50, -65, 60}, .target = {10, 10, 5}});
        window->DebugJournalingStartStop();
        return path;
    }

    /// Runs the journal of that text on a new sketch.
    static void Replay(const std::string& path, const std::string& text) {
        // A fatal failure leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(Velmo::NewFile(true));
        // Loading the journal only defines its functions, which evaluates to undefined. The
        // recorded calls run with `runtest()` on the next line.
        ASSERT_TRUE(EvaluateScriptFile(path).isUndefined());
        EXPECT_TRUE(EvaluateScript("runtest();", "").toBool()) << text;
    }
};

// First a path in a folder that doesn't exist: the label and the flag stay off and a balloon gives
// the reason. Then a file that can be written, with both types of calls recorded.
TEST_F(JournalingCommands, StartAndStopAndSayWhy) {
    QSettings().setValue("JournalFileName", "/nonexistent-folder/journal.js");
    window->DebugJournalingStartStop();
    EXPECT_EQ(window->GetJournalingStatusLabel()->text(), "Not journaling");
    EXPECT_FALSE(window->IsJournalingEnabled());
    EXPECT_THAT(BalloonTexts(), HasSubstr("cannot be written"));

    const std::string path = TempPath("journal.js");
    QSettings().setValue("JournalFileName", QString::fromStdString(path));
    QSettings().setValue("JournalingTypes", QStringList{"Gryph", "VelmoHandleEvent"});
    window->DebugJournalingStartStop();
    EXPECT_TRUE(window->IsJournalingEnabled());
    EXPECT_EQ(window->GetJournalingStatusLabel()->text(), "Journaling");
    AddBox();
    // Sets the snap to the value it has: nothing changes, yet the call must appear in the journal.
    Velmo::SetSnap(Velmo::GetSnap());
    window->DebugJournalingStartStop();
    EXPECT_EQ(window->GetJournalingStatusLabel()->text(), "Not journaling");

    const std::string text = ReadFile(path);
    EXPECT_THAT(text, HasSubstr("// START--------------------- Copy the camera"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Selection.ClearPreSelections();\n    Velmo.Selection.ClearSelections();\n"
                                "    Velmo.Tools.StartTool(Velmo.ToolType.SELECTION);\n"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Cameras.SetCamera("));
    EXPECT_THAT(text, HasSubstr("    Velmo.SetSnap("));
    EXPECT_THAT(text, HasSubstr("    Gryph.APIAddBox(0, [0.0,0.0,0.0], [10.0,10.0,10.0]"));
}

namespace {

// Turns a point of the model into a pixel with the camera of the moment, so the result depends on
// the view that StartJournal() sets. The move comes first, so that the pointer is over the point
// when the button goes down.
void ClickAt(const Gryph::Point3d& point) {
    const Gryph::Point2d pixel = Velmo::Cameras::WorldToScreen(point);
    Velmo::Events::MouseMove(pixel, {}, {});
    Velmo::Events::MouseDown(pixel, Velmo::MouseButton::Left, {});
    Velmo::Events::MouseUp(pixel, Velmo::MouseButton::Left, {});
}

/// The states of the root history, the current one marked, and the whole model's size.
std::string DescribeModel() {
    using namespace Velmo::UndoManagement;
    // The text looks like "1 2 4* volume 3008.000000": the ids of the states, a star at the
    // current one, then the volume with six decimals. Equal texts therefore need equal ids and not
    // just equal shapes.
    const Gryph::HistoryID root = Velmo::Model::GetHistoryID();
    std::string description;
    for (const StateID state : GetHistoryStates(root))
        description += std::to_string(state) + (state == GetCurrentState(root) ? "* " : " ");
    Gryph::Measurement measure;
    EXPECT_TRUE(Gryph::APIMeasureReadOnly(root, Gryph::INVALID_ID, measure));
    return description + "volume " + std::to_string(measure.volume);
}

// Gives an empty name for an index past the end, so a replay with fewer steps fails the comparison
// and doesn't read outside the list.
std::string NameOfState(std::size_t index) {
    const auto states = Velmo::UndoManagement::GetHistoryStates(Velmo::Model::GetHistoryID());
    return index < states.size() ? Velmo::UndoManagement::GetStateData(states[index]).name : "";
}

} // namespace

// The cutter takes 5 x 10 x 5 = 250 from each solid of 1000, which leaves 1500; the last box of 2
// x 2 x 2 makes 1508. The array has three solids of 1000 and the same box, so 3008. The first box
// added after the tool is undone and overwritten, so its id is missing: 5 in the cut, 3 in the
// array.
TEST_F(JournalingCommands, AToolsStepOfSeveralCallsReplaysAsOneStepWithTheSameIds) {
    using namespace Velmo;
    const auto pressEnter = [] {
        Events::KeyDown(VirtualKey::Return, {});
        Events::KeyUp(VirtualKey::Return, {});
    };
    // Tools whose one step makes several kernel calls, each with the step's first kernel call as the journal has it.
    const struct {
        const char* tool;
        std::function<void()> use;
        const char* firstCall;
        const char* model;
    } cases[] = {
        {"a cut of two solids with one, which copies the cutter",
         [&] {
             EditContext::Current().Select({AddBox(), AddBox({15, 0, 0}, {25, 10, 10})});
             AddBox({5, -2, 5}, {20, 12, 14});
             Run(kToolsBoolCutContextMenu);
             // A point on the top face of the cutter, which ends at z = 14.
             ClickAt({12, 3, 14});
             pressEnter();
         },
         "Gryph.APICopyOrSketchAndTransformObjects(", "1 2 3 4 6* volume 1508.000000"},
        {"an array that groups each solid first",
         [] {
             EditContext::Current().Select({AddBox()});
             ToolUI::CopyArray(2, false, true, false);
             ClickAt({0, 0, 0});
             ClickAt({10, 0, 0});
         },
         "Gryph.APICreateGroup(", "1 2 4* volume 3008.000000"},
    };
    for (const auto& [tool, use, firstCall, expected] : cases) {
        ASSERT_TRUE(NewFile(true));
        const std::string path = StartJournal();
        use();
        // The tool's step is the newest at this moment. Its index is kept to compare the name
        // later, as more steps follow.
        const std::size_t toolStep = UndoManagement::GetHistoryStates(Model::GetHistoryID()).size() - 1;
        Run(kEditUndo);
        Run(kEditRedo);
        // A step that is undone and then written over, and one that stays.
        AddBox({40, 0, 0}, {41, 1, 1});
        Run(kEditUndo);
        AddBox({50, 0, 0}, {52, 2, 2});
        Run(kEditUndo);
        Run(kEditRedo);
        // Described before the replay, which begins with a new sketch.
        const std::string model = DescribeModel();
        const std::string name = NameOfState(toolStep);
        window->DebugJournalingStartStop();
        ASSERT_EQ(model, expected) << tool;

        const std::string text = ReadFile(path);
        // The state has to be opened directly before the tool's first kernel call; otherwise the
        // replay would make several steps of one.
        EXPECT_THAT(text, HasSubstr("    Velmo.UndoManagement.OpenState();\n    " + std::string(firstCall))) << tool;
        ASSERT_NO_FATAL_FAILURE(Replay(path, text));
        EXPECT_EQ(DescribeModel(), model) << text;
        EXPECT_EQ(NameOfState(toolStep), name) << tool;
    }
}

// The two solids have 1000 and 125, and with two pastes they are there three times: 3 x 1125 =
// 3375. The five states are two boxes, the group and two pastes.
TEST_F(JournalingCommands, PastesReplayToTheSameModel) {
    using namespace Velmo;
    const std::string path = StartJournal();
    // A group and a solid: the pasted group places the same definition again, the solid is copied.
    const Gryph::ObjectID box = AddBox();
    EditContext::Current().Select({AddBox({20, 0, 0}, {25, 5, 5})});
    Run(kGroupGroup);
    // Grouping leaves the new group selected, and its id is taken from there.
    EditContext::Current().Select({box, EditContext::Current().GetSelected().at(0)});
    Run(kEditCopy);
    Run(kEditPasteInPlace);
    Run(kEditPaste);
    // The second paste waits for a place, which this click gives.
    ClickAt({0, 30, 0});
    const std::string model = DescribeModel();
    window->DebugJournalingStartStop();
    ASSERT_EQ(model, "1 2 3 4 5* volume 3375.000000");

    const std::string text = ReadFile(path);
    const std::size_t merge = text.find("    Gryph.APIMergeModel(");
    ASSERT_NE(merge, std::string::npos) << text;
    // Searches on from behind the first hit, as each of the two pastes must have its own merge
    // call.
    EXPECT_NE(text.find("    Gryph.APIMergeModel(", merge + 1), std::string::npos) << text;
    ASSERT_NO_FATAL_FAILURE(Replay(path, text));
    EXPECT_EQ(DescribeModel(), model);
}

// A state can be applied only when one is open, and a second one can't be opened inside it. If the
// script ends without applying it, its box is removed and there is nothing to undo.
TEST_F(JournalingCommands, AStateThatAScriptLeavesOpenIsTakenBack) {
    using namespace Velmo;
    EnsureScriptingInitialized(true);
    EXPECT_FALSE(EvaluateScript("Velmo.UndoManagement.ApplyState('Nothing');", "").toBool());
    EXPECT_TRUE(EvaluateScript("Velmo.UndoManagement.OpenState() && !Velmo.UndoManagement.OpenState() &&"
                               "  Gryph.APIAddBox(0, [0, 0, 0], [1, 1, 1]) > 0;",
                               "")
                    .toBool());
    Gryph::ObjectIDs bodies;
    ASSERT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Model::GetHistoryID(), Gryph::nObjectType::Body, bodies));
    EXPECT_TRUE(bodies.empty());
    EXPECT_FALSE(UndoManagement::CanUndo());

    EXPECT_TRUE(EvaluateScript("Velmo.UndoManagement.OpenState(); Gryph.APIAddBox(0, [0, 0, 0], [1, 1, 1]);"
                               "Gryph.APIAddBox(0, [2, 0, 0], [3, 1, 1]);"
                               "Velmo.UndoManagement.ApplyState('Two boxes');",
                               "")
                    .toBool());
    const std::vector<UndoManagement::StateID> states = UndoManagement::GetHistoryStates(Model::GetHistoryID());
    // Both boxes are in the one state that the script applied under its own name.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(UndoManagement::GetStateData(states.front()).name, "Two boxes");
}
