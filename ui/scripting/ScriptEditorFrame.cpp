/*
 * Builds a toolbar above the script editor and connects its buttons directly to the editor's
 * methods, so the frame keeps no run state of its own. Control goes from button to editor, and the
 * editor's RunningChanged signal comes back to switch the buttons between ready and running.
 */
#include "ui/scripting/ScriptEditorFrame.h"

#include "lingvel/I18N.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/DeveloperSettings.h"
#include "ui/scripting/ScriptEditor.h"

#include <QAction>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

ScriptEditorFrame::ScriptEditorFrame(QWidget* parent)
    : QFrame(parent), toolbar(new QToolBar(this)), editor(new ScriptEditor(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editor->setObjectName("scriptEditor");
    toolbar->setObjectName("ScriptEditorToolbar");

    const QSettings settings;
    // Both settings must be on. They are read once, while the frame is built, so a later change
    // does not add or remove the button here.
    if (settings.value(kTestWindowsVisibleKey, false).toBool() && settings.value(kShowDotMenuKey).toBool()) {
        auto* runAsTest = new QAction(QIcon(":/Images/ScriptEditor/button_run_test@2x.png"), QTr("Run As Test"), this);
        runAsTest->setToolTip(QTr("Run As Test (executes runtest() method)"));
        connect(runAsTest, &QAction::triggered, editor, &ScriptEditor::RunAsTest);
        toolbar->addAction(runAsTest);
    }
    auto* run = new QAction(QIcon(":/Images/ScriptEditor/button_run@2x.png"), QTr("Run"), this);
    run->setToolTip(QTr("Run"));
    connect(run, &QAction::triggered, editor, &ScriptEditor::RunScript);
    toolbar->addAction(run);
    auto* runSelection =
        new QAction(QIcon(":/Images/ScriptEditor/button_run_selected@2x.png"), QTr("Run Selection"), this);
    runSelection->setToolTip(QTr("Run Selection"));
    connect(runSelection, &QAction::triggered, editor, &ScriptEditor::RunSelection);
    toolbar->addAction(runSelection);
    auto* stop = new QAction(QIcon(":/Images/ScriptEditor/button_stop@2x.png"), QTr("Stop Script"), this);
    stop->setToolTip(QTr("Stop Script"));
    // No script has been started yet and no RunningChanged has arrived, so the initial state is
    // set by hand.
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, editor, &ScriptEditor::StopScript);
    toolbar->addAction(stop);
    // Stop is enabled exactly when Run and Run Selection are not. The frame is the connection's
    // context object and also the parent of the captured actions.
    connect(editor, &ScriptEditor::RunningChanged, this, [run, runSelection, stop](bool running) {
        run->setEnabled(!running);
        runSelection->setEnabled(!running);
        stop->setEnabled(running);
    });

    layout->addWidget(toolbar);
    layout->addWidget(editor);
}

ScriptEditorFrame::~ScriptEditorFrame() = default;
