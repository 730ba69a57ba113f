/*
 * Takes the main window from startup to exit and switches its controls off and on around a special
 * mode. event() catches the startup event, and HandleStartupEvent then prepares the view, opens
 * the startup file and ends with FinishStartup, whose last act is to broadcast that the UI is
 * initialized. DisableMainUI and EnableMainUI work as a pair through docks->disabled and the
 * visibility stored for each dock. A close request is refused by default and goes through only
 * when the confirmation runs its callback.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/AppMessages.h"
#include "core/app/Settings.h"
#include "core/autosave/AutoSave.h"
#include "core/commands/CommandNames.h"
#include "core/commands/ShortcutSettings.h"
#include "core/graphics/Graphics.h"
#include "core/solar/SolarAnalysis.h"
#include "ui/common/CommandKeys.h"
#include "ui/common/VirtualKeys.h"
#include "ui/mainwindow/ArdelState.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/mainwindow/DockState.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/SiteState.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/AutoSaveSettings.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"
#include "ui/view/QtGlintGLView.h"
#include "ui/view/ViewCursors.h"
#include "ui/view/sun/QtSolarAnalysisLegend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

using namespace Velmo;

namespace {

/// Switches the menus, the tab bars and everything on the toolbars that changes the model.
void SetCommandsEnabled(QtMainWindow& window, bool enabled) {
    const WindowControls& controls = window.GetControls();
    for (QMenu* menu : window.findChildren<QMenu*>())
        menu->setEnabled(enabled);
    for (QAction* action : controls.fileMenu->actions())
        action->setEnabled(enabled);
    for (ToolbarId id : {ToolbarId::Standard, ToolbarId::File}) {
        // A button with a default action follows that action, so this comes after the actions have
        // been switched: with enabled true and the action still off, the button stays off.
        for (QToolButton* button : controls.toolbars.at(id)->findChildren<QToolButton*>())
            button->setEnabled(enabled && (!button->defaultAction() || button->defaultAction()->isEnabled()));
    }
    for (ToolbarId id : {ToolbarId::Geometry, ToolbarId::Sketch, ToolbarId::Solids, ToolbarId::Design})
        controls.toolbars.at(id)->setEnabled(enabled);
    for (QTabBar* bar : window.findChildren<QTabBar*>())
        bar->setEnabled(enabled);
    SetKeyboardShortcutsEnabled(enabled);
}

void SetViewAndMainToolbarsEnabled(QtMainWindow& window, bool enabled) {
    window.GetControls().toolbars.at(ToolbarId::Standard)->setEnabled(enabled);
    window.GetControls().toolbars.at(ToolbarId::File)->setEnabled(enabled);
    window.GetCentralWidget()->setEnabled(enabled);
}

// Has to run after SetCommandsEnabled(window, false), which would switch the same menus off again.
// Enabling a QMenu also enables its own entry in the parent menu, while the other File actions
// keep the state they have.
void EnableExportAndNamedViews(QtMainWindow& window) {
    const WindowControls& controls = window.GetControls();
    controls.fileMenu->setEnabled(true);
    controls.fileMenu->exportMenu->setEnabled(true);
    for (QToolButton* button : controls.fileMenuButtons)
        button->setEnabled(true);
    for (QToolButton* button : controls.viewTypeButtons)
        button->menu()->setEnabled(true);
}

} // namespace

// An event that the energy analysis handles still goes on to QMainWindow; the startup event ends
// here.
bool QtMainWindow::event(QEvent* event) {
    if (HandleEnergyAnalysisEvent(event) || event->type() != kStartupEvent)
        return QMainWindow::event(event);
    HandleStartupEvent();
    return true;
}

void QtMainWindow::HandleStartupEvent() {
    view->Initialize3D();
    statusBar()->setVisible(GetWindowSettings().statusBarVisible);
    for (QWidget* bar : overlays->navigationBars)
        bar->setVisible(GetWindowSettings().navigationBarsVisible);
    OpenStartupFile();
    LoadAutoSaveSettings();
    FinishStartup();
}

void QtMainWindow::OpenStartupFile() {
    const QFileInfo file(QString::fromStdString(ardel->startupFile));
    // An empty path or a file that does not exist is skipped without a message. A relative path is
    // resolved against the current directory.
    if (!ardel->startupFile.empty() && file.exists())
        OpenOrImportStartupFile(file.absoluteFilePath().toStdString());
}

void QtMainWindow::FinishStartup() {
    Graphics::HighlightAllChildren(GetWindowSettings().highlightAllChildren);
    Graphics::HideHighlightedFaces(GetWindowSettings().hideHighlightedFaces);
    Graphics::SetDevicePixelRatio(static_cast<float>(devicePixelRatioF()));
    OnTouchEnabledChanged();
    view->SetTouchMode(GetTouchEnabled());
    view->setFocus();

    // The order counts: scripting is initialized before plugins are loaded, commands are
    // registered before LoadShortcuts, and the broadcast follows all of these calls.
    EnsureScriptingInitialized(false);
    RegisterShortcutCommands();
    LoadShortcuts(false);
    Utils::RouteCommandKeysFromFields(*this);
    ShowWaitCursorForPanelInput(*this);
    LoadPluginsAtStartup();
    kAppUIInitialized.Broadcast();
}

// Qt also sends this event when a minimized window is restored, so both calls must bear repeating.
void QtMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ApplyDockTabStyle();
    RequestSetDockIcons();
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The legend may not exist yet; the null check then makes the argument false.
    PlaceSolarAnalysisLegend(site->solarAnalysisLegend && site->solarAnalysisLegend->isVisible());
    Refresh();
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
    // What a panel had no use for ends up here, so that Ctrl+S saves wherever the focus is. Plain keys stay the
    // panel's: Delete in a list must never reach the model.
    const bool isCommandKey =
        event->modifiers().testFlag(Qt::ControlModifier) || (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F24);
    // A key that a flyout hands on while it shows comes from the flyout, even though the view kept the focus under it.
    const bool fromView = view->hasFocus() && !QApplication::activePopupWidget();
    // F5 counts as a command key on its own, S only together with Ctrl. Ctrl+S pressed in a panel
    // therefore goes on to the shortcuts below, while Delete goes to QMainWindow.
    if (fromView || !isCommandKey)
        return QMainWindow::keyPressEvent(event);
    // As in the view, the key may start a command on the whole model.
    const BusyScope busy(Graphics::GetDrawnElementCount());
    if (!ShortcutSettings::HandleKey({Utils::ToVirtualKey(*event), Utils::ToKeyboardModifier(event->modifiers())}))
        QMainWindow::keyPressEvent(event);
}

// Returns false when closeEvent leaves the event ignored, that is, when the window stays open.
bool QtMainWindow::Close() {
    return close();
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    WriteSettings();
    // Refusing first keeps the window open unless the callback runs. The callback holds a pointer
    // to Qt's event, so it has to run before closeEvent returns.
    event->ignore();
    ConfirmDiscardChanges(Tr("Continue and discard"), [event] {
        Analysis::Solar::ExitAnalysisMode();
        AutoSave::Cleanup(true);
        kAppUIExit.Broadcast();
        // A script that runs holds the event loop: it must end for the program to end.
        AbortScriptEvaluation();
        event->accept();
    });
}

void QtMainWindow::DisableMainUI(int mode) {
    SetCommandsEnabled(*this, false);
    // Only the first of several calls records the docks. If a dock was shown, the first call
    // stores true; a second call with another mode finds it disabled already and leaves that true
    // alone, even if the dock has been hidden since.
    const bool wasDisabled = std::exchange(docks->disabled, true);
    for (DockState::Entry& entry : docks->entries) {
        if (entry.dock && !wasDisabled) {
            entry.shownBeforeDisabling = !entry.dock->isHidden();
            entry.dock->setEnabled(false);
        }
    }
    if (mode == kDisableForSolarAnalysis)
        EnableExportAndNamedViews(*this);
    else if (mode == kDisableForRecording)
        SetViewAndMainToolbarsEnabled(*this, false);
}

void QtMainWindow::EnableMainUI() {
    if (!std::exchange(docks->disabled, false))
        return;
    SetViewAndMainToolbarsEnabled(*this, true);
    // This turns on every File action, so the restriction for a guest has to be applied after it.
    SetCommandsEnabled(*this, true);
    // A session's guest does not get the document commands back.
    controls->fileMenu->SetActionsEnabled(controls->fileMenu->AreActionsEnabled());
    for (const DockState::Entry& entry : docks->entries) {
        if (entry.dock) {
            // A dock that was hidden before stays hidden, and one that was hidden in the meantime
            // comes back.
            entry.dock->setVisible(entry.shownBeforeDisabling);
            entry.dock->setEnabled(true);
        }
    }
    RequestSetDockIcons();
    view->setFocus();
}
