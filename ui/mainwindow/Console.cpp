/*
 * Builds the script editor and output docks, both hidden at first, and carries log lines to the
 * output pane. Log only joins the parts and emits a signal; LogSlot does the appending. LogSlot
 * and Clear use the pane directly, so CreateScriptWindows must have run before them.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "ui/common/ExWidgets.h"
#include "ui/common/UIStyle.h"
#include "ui/mainwindow/DeveloperState.h"
#include "ui/mainwindow/DockState.h"
#include "ui/scripting/ScriptEditorFrame.h"

#include <QSettings>

void QtMainWindow::CreateScriptWindows() {
    // The pane pointer doubles as the mark that both docks exist, which makes repeated calls
    // harmless.
    if (docks->scriptOutput)
        return;
    auto* editorDock = new QDockWidget(UIStyle::ScriptEditorTitle(), this);
    editorDock->setObjectName("script editor dock");
    auto* frame = new ScriptEditorFrame(editorDock);
    frame->setFrameShape(QFrame::NoFrame);
    developer->scriptEditor = frame->GetEditor();
    editorDock->setWidget(frame);
    AddDock(Qt::BottomDockWidgetArea, editorDock, true);
    editorDock->hide();

    auto* dock = new QDockWidget(UIStyle::ScriptOutputTitle(), this);
    dock->setObjectName("ScriptOutputDock");
    dock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);

    QPlainTextEdit* pane = docks->scriptOutput = new QPlainTextEditEx(dock);
    pane->setObjectName("testOutput");
    pane->setPlaceholderText("Script output will appear here...");
    pane->setReadOnly(true);
    pane->setFrameShape(QFrame::NoFrame);
    dock->setWidget(pane);

    AddDock(Qt::BottomDockWidgetArea, dock, true);
    dock->hide();
    QSettings().setValue("ScriptingWindowsVisible", true);
}

void QtMainWindow::Log(const std::string& category, const std::string& message, const std::string& source) {
    // Emitting instead of appending keeps Log itself away from the widget.
    emit LogSignal(QString::fromStdString(JoinConsoleLine(category, message, source)));
}

void QtMainWindow::LogSlot(const QString& line) {
    docks->scriptOutput->appendPlainText(line);
}

void QtMainWindow::Clear() {
    // Queued like the lines, so that it removes exactly those logged before it.
    QMetaObject::invokeMethod(docks->scriptOutput, &QPlainTextEdit::clear, Qt::QueuedConnection);
}
