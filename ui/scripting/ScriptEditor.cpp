/*
 * A plain-text script editor whose content outlives the window in a scratch file: the constructor
 * loads it, and the destructor and each way of running save it. Running the text or the selection
 * ends in Run(), which lets one evaluation through at a time and reports its start and end by
 * signal. StopScript() only asks for the abort, and Run() tidies up when the evaluation returns.
 * RunAsTest() takes another path and gives the scratch file to the test runner.
 */
#include "ui/scripting/ScriptEditor.h"

#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "ui/scripting/JSHighlighter.h"
#include "ui/scripting/ScriptActivity.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptTestRunner.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QTextStream>

namespace {

constexpr char kScratchFileName[] = "VelmoScratch.js";

// Looks each action's current text up as the key, so it must run before actions with translated
// texts are added.
void TranslateActions(QMenu& menu) {
    for (QAction* action : menu.findChildren<QAction*>())
        action->setText(QTr(action->text().toStdString()));
}

} // namespace

ScriptEditor::ScriptEditor(QWidget* parent) : QTextEdit(parent) {
    LoadScriptFile(GetScratchFilePath(), false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ScriptEditor::ShowContextMenu);
    highlighter = new JSHighlighter(document());
    setWordWrapMode(QTextOption::NoWrap);
    setAcceptRichText(false);
    QFont font("Consolas", 10);
    // Lets Qt choose another fixed-width font where Consolas is not installed.
    font.setStyleHint(QFont::Monospace);
    document()->setDefaultFont(font);
    QTextCharFormat format = currentCharFormat();
    format.setFont(font);
    setCurrentCharFormat(format);
    setPlaceholderText(QTr("Write your script here..."));
    setObjectName("ScriptEditorWindow");
}

ScriptEditor::~ScriptEditor() {
    SaveScratchFile();
}

std::string ScriptEditor::GetScratchFilePath() {
    // Joined without a separator, so the folder has to end with one.
    return Velmo::FileSystem::GetTemporaryFolder() + kScratchFileName;
}

void ScriptEditor::SaveScratchFile() {
    // Writes beside the old file and replaces it only on commit, so a failed write leaves the last
    // scratch text intact.
    QSaveFile file(QString::fromStdString(GetScratchFilePath()));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(toPlainText().toUtf8());
        file.commit();
    }
}

// Replaces the whole text, or leaves it alone when the file cannot be opened, as on a first start
// without a scratch file. With the header, "/t/a/b.js" is preceded by the lines "// /t/a/b.js" and
// testPath = "/t/a";, which moves the script's own lines down by two.
void ScriptEditor::LoadScriptFile(const std::string& path, bool withTestHeader) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    // Matches the encoding that SaveScratchFile() writes.
    stream.setCodec("UTF-8");
    QStringList paragraphs;
    if (withTestHeader) {
        paragraphs << "// " + QString::fromStdString(path);
        paragraphs << QString("testPath = \"%1\";").arg(QFileInfo(QString::fromStdString(path)).canonicalPath());
    }
    while (!stream.atEnd())
        paragraphs << stream.readLine();
    // As plain text, which a script's "<" and ">" could not be mistaken for.
    setPlainText(paragraphs.join('\n'));
}

void ScriptEditor::RunScript() {
    SaveScratchFile();
    Run(toPlainText());
}

void ScriptEditor::RunSelection() {
    SaveScratchFile();
    // Goes through the fragment because the cursor's selectedText() separates paragraphs with a
    // Unicode character instead of line breaks.
    const QString selected = textCursor().selection().toPlainText();
    if (!selected.isEmpty())
        Run(selected);
}

void ScriptEditor::Run(const QString& text) {
    // The window takes events while a script runs, so a second run could start inside the first.
    if (running) {
        Velmo::UI::ShowNotification(Tr("A script is running already. Stop it first."),
                                    Velmo::NotificationType::Warning);
        return;
    }
    running = true;
    stopRequested = false;
    emit RunningChanged(true);
    const QPointer<ScriptEditor> self = this; // The window may close while the script runs.
    EnsureScriptingInitialized(false);
    EvaluateScript(text.toStdString(), "");
    // If the editor was destroyed meanwhile, no member may be touched, not even to lower
    // `running`.
    if (!self)
        return;
    running = false;
    if (stopRequested)
        LogToConsoles(Tr("The script was stopped."));
    emit RunningChanged(false);
}

void ScriptEditor::StopScript() {
    if (!running)
        return;
    // Set before the abort, since Run() reads it as soon as the evaluation returns to tell a stop
    // from a normal end.
    stopRequested = true;
    AbortScriptEvaluation();
}

void ScriptEditor::RunAsTest() {
    if (IsScriptingBusy()) {
        Velmo::UI::ShowNotification(Tr("Tests cannot start while a script or another test run is under way."),
                                    Velmo::NotificationType::Warning);
        return;
    }
    // The test starts from an empty model.
    if (Velmo::Model::IsModified() && !Velmo::NewFile(false))
        return;
    ClearConsoleLogs();
    // The runner reads the script from the file and not from the editor, so the current text has
    // to be on disk first.
    SaveScratchFile();
    TestRunState state;
    state.path = GetScratchFilePath();
    GetTestsDirectory(state.rootDirectory);
    state.skipPrePostCalls = true;
    RunScriptTests(state, false, false);
}

void ScriptEditor::ShowContextMenu(const QPoint& position) {
    QMenu* menu = createStandardContextMenu(position);
    TranslateActions(*menu);
    // The new entries go in before this one, in the order of the calls. In an empty menu it is
    // null, and Qt then appends them, which gives the same order.
    QAction* first = menu->actions().value(0);
    auto* run = new QAction(QTr("Run Script"), menu);
    connect(run, &QAction::triggered, this, &ScriptEditor::RunScript);
    auto* runSelection = new QAction(QTr("Run Selection"), menu);
    connect(runSelection, &QAction::triggered, this, &ScriptEditor::RunSelection);
    auto* stop = new QAction(QTr("Stop Script"), menu);
    stop->setEnabled(running);
    connect(stop, &QAction::triggered, this, &ScriptEditor::StopScript);
    run->setEnabled(!running);
    runSelection->setEnabled(!running);
    menu->insertAction(first, run);
    menu->insertAction(first, runSelection);
    menu->insertAction(first, stop);
    menu->insertSeparator(first);
    menu->exec(mapToGlobal(position));
    // Also deletes the three actions, which are its children; exec() has returned by then.
    delete menu;
}

void ScriptEditor::keyPressEvent(QKeyEvent* event) {
    // Tab becomes four spaces, so no tab character is typed into a script; other keys keep their
    // usual effect.
    if (event->key() == Qt::Key_Tab) {
        insertPlainText("    ");
        return;
    }
    QTextEdit::keyPressEvent(event);
}
