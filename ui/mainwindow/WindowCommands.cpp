#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Settings.h"
#include "core/cameras/View.h"
#include "core/commands/ShortcutSettings.h"
#include "core/styles/VisualStyles.h"
#include "ui/common/QMessageBoxEx.h"
#include "ui/mainwindow/AboutDialog.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/WhatsNewDialog.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/PreferencesDialog.h"

#include <QMenuBar>
#include <QStatusBar>

using namespace Velmo;

void QtMainWindow::ZoomAll() {
    View::FitToModel(false, false);
    Refresh();
}

void QtMainWindow::ShowHideMainMenuBar() {
    if (menuBar()->isHidden()) {
        menuBar()->show();
        return;
    }
    const QString keys =
        QString::fromStdString(ShortcutSettings::GetKeyboardStringForCommand(UICommand::kWindowMainMenu));
    const QString question =
        QTr("Do you really want to hide the menu bar?\n(You can bring it back by hitting the %s key).")
            .replace("%s", keys);
    if (QMessageBoxEx::Question(this, Tr("Confirm hiding the menu bar"), question) == QMessageBox::Yes)
        menuBar()->hide();
}

void QtMainWindow::ShowHideStatusBar() {
    ShowHideToolBar(statusBar(), &GetWindowSettings().statusBarVisible);
}

void QtMainWindow::ShowHideToolBar(QWidget* toolbar, bool* sVisibleFlag) {
    if (!toolbar)
        return;
    const bool visible = toolbar->isHidden();
    toolbar->setVisible(visible);
    if (sVisibleFlag)
        *sVisibleFlag = visible;
    Refresh();
}

void QtMainWindow::ToggleTouchEnabled() {
    // A finger does not hover, so a pre-selection would stay where it last touched.
    const bool touch = !GetTouchEnabled();
    if (touch)
        controls->highlightBeforeTouchMode = VisualStyles::GetHighlightPreselect();
    SetTouchEnabled(touch);
    VisualStyles::SetHighlightPreselect(!touch && controls->highlightBeforeTouchMode);
}

void QtMainWindow::OnTouchEnabledChanged() {
    controls->touchMode->setChecked(GetTouchEnabled());
}

void QtMainWindow::ShowAbout() {
    if (!g_quietMode)
        AboutDialog(this).exec();
}

void QtMainWindow::ShowWhatsNew() {
    WhatsNewDialog(this).exec();
}

void QtMainWindow::EditPreferencesSlot(int page) {
    PreferencesDialog(static_cast<PreferencesDialog::PrefsWidgetID>(page), this).exec();
}
