/*
 * Builds and places what floats over the view: the navigation bars, the tip of the running tool
 * and the tip for editing a group in context. The widgets are remembered in overlays, and central
 * positions them. A finish-operation tip is thrown away and made anew on each showing, while its
 * four actions are made once and shared by successive tips. The in-context tip is made at its
 * first use and from then on only shown or hidden. Buttons of the finish-operation tip reach the
 * tool as key strokes, not as direct calls.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "components/QtEditInContextTip.h"
#include "components/QtFinishOperationTip.h"
#include "components/VelmoPopupToolbar.h"
#include "core/commands/CommandNames.h"
#include "core/tools/ContextMenuAction.h"
#include "core/tools/Events.h"
#include "core/tools/ToolType.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/mainwindow/EditMenu.h"
#include "ui/mainwindow/NavigationBars.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/view/QtGlintGLView.h"

#include <QBoxLayout>
#include <QToolButton>

using namespace Velmo;

namespace {

// The map is built at the first call and kept. A tool that it does not list gets an empty path, so
// a new tool needs an entry here to have a picture in its tip.
QString ToolIconPath(ToolType tool) {
    static const std::map<ToolType, const char*> icons = {
        {ToolType::Group, ":/Images/Toolbars/button_group_create@2x.png"},
        {ToolType::Ungroup, ":/Images/Toolbars/button_ungroup@2x.png"},
        {ToolType::UngroupAll, ":/Images/Toolbars/button_ungroup_all@2x.png"},
        {ToolType::MakeUnique, ":/Images/Toolbars/button_group_make_unique@2x.png"},
        {ToolType::Join, ":/Images/Toolbars/button_join@2x.png"},
        {ToolType::Cut, ":/Images/Toolbars/button_cut@2x.png"},
        {ToolType::Sweep, ":/Images/Toolbars/button_sweep@2x.png"},
        {ToolType::OffsetSolid, ":/Images/Toolbars/button_3doffset@2x.png"},
        {ToolType::Cover, ":/Images/Toolbars/button_cover@2x.png"},
        {ToolType::Loft, ":/Images/Toolbars/button_loft@2x.png"},
        {ToolType::Shell, ":/Images/Toolbars/button_3dshell@2x.png"},
        {ToolType::Fillet, ":/Images/Toolbars/button_blend@2x.png"},
        {ToolType::FilteredSelection, ":/Images/Kinetra/Kinetra_launch@2x.png"},
    };
    const auto found = icons.find(tool);
    return found == icons.end() ? QString() : found->second;
}

/// An action that presses the keys for the user, so that the tool sees no difference.
QAction* KeyAction(QWidget* parent, const QString& text, const QString& icon, std::vector<int> keys) {
    auto* action = new QAction(QIcon(icon), text, parent);
    // The action is also the context of the connection, so the connection ends with it. The lambda
    // owns the key list.
    QObject::connect(action, &QAction::triggered, action, [keys = std::move(keys)] {
        // Each key is released before the next is pressed, so {Escape, Escape} arrives as down,
        // up, down, up: two separate strokes.
        for (int key : keys) {
            Events::KeyDown(key, {});
            Events::KeyUp(key, {});
        }
    });
    return action;
}

} // namespace

void QtMainWindow::CreateNavigationBars() {
    const auto action = [this](const std::string& command) { return controls->Action(command); };
    QWidget* views = CreateFloatingNavBar(central, {action(kView3DHomeView), action(kToolsFirstPersonCamera)});
    // emplace_back returns the stored pointer, so the button is both recorded in viewTypeButtons
    // and at hand for the layout below.
    QToolButton* viewTypes =
        controls->viewTypeButtons.emplace_back(CreateViewTypesMenu(views, controls->viewProjectionActions));
    // The cast is unchecked: CreateFloatingNavBar must go on giving its bars a box layout. Index 0
    // puts the button ahead of the home view and the camera.
    static_cast<QBoxLayout*>(views->layout())->insertWidget(0, viewTypes);

    // The order of this list is the order on screen. The views bar comes second although it is
    // made first, because its extra button had to be inserted beforehand.
    overlays->navigationBars = {
        CreateFloatingNavBar(central, {controls->perspective, controls->orthographic}),
        views,
        CreateFloatingNavBar(central, {action(kCameraOrbit), action(kCameraSwivel), action(kCameraPan)}),
        CreateFloatingNavBar(central, {action(kCameraZoom), action(kViewZoomAll), action(kViewZoomSelection)}),
    };
    for (QWidget* bar : overlays->navigationBars)
        bar->setVisible(GetWindowSettings().navigationBarsVisible);
    central->SetNavigationBars(overlays->navigationBars);
}

void QtMainWindow::ShowFloatingToolbarGeometry() {
    controls->advancedPopup->show();
}

void QtMainWindow::ShowFloatingToolbarGroup() {
    controls->groupPopup->show();
}

void QtMainWindow::Refresh() {
    view->update();
    central->UpdateOverlayPositions();
}

void QtMainWindow::ShowFinishOperationTip(int toolId, bool backEnabled, bool nextEnabled, bool confirmEnabled,
                                          const std::string& text, bool showBack, bool showNext, bool showConfirm) {
    HideSelectionToolbar();
    // confirm stands for all four actions: they are made together, so testing one is enough.
    if (!overlays->confirm) {
        overlays->confirm =
            KeyAction(this, Tr("Confirm"), ":/Images/Toolbars/button_confirm@2x.png", {VirtualKey::Return});
        // The first Escape drops the operation under way and the second ends the tool.
        overlays->cancel = KeyAction(this, Tr("Cancel"), ":/Images/Toolbars/button_cancel@2x.png",
                                     {VirtualKey::Escape, VirtualKey::Escape});
        overlays->next = KeyAction(this, Tr("Next"), ":/Images/Toolbars/button_next@2x.png", {'N'});
        overlays->back = KeyAction(this, Tr("Back"), ":/Images/Toolbars/button_back@2x.png", {'B'});
    }
    // Must follow the creation above, since it does nothing while the actions are missing. The
    // enabled states are set on every showing because the actions still carry those of the
    // previous tip.
    EnableSelectionToolbarButtons(backEnabled, nextEnabled, confirmEnabled);

    // A null action stands for a button that is not wanted. Cancel has no such switch and is
    // always passed.
    overlays->finishOperationTip =
        new QtFinishOperationTip(central, ToolIconPath(static_cast<ToolType>(toolId)), QString::fromStdString(text),
                                 showConfirm ? overlays->confirm : nullptr, overlays->cancel,
                                 showNext ? overlays->next : nullptr, showBack ? overlays->back : nullptr);
    central->PositionTip(overlays->finishOperationTip);
}

void QtMainWindow::HideSelectionToolbar() {
    // The tip may be in the middle of handling the click that led here.
    if (QWidget* tip = std::exchange(overlays->finishOperationTip, nullptr)) {
        tip->hide();
        tip->deleteLater();
        Refresh();
    }
}

void QtMainWindow::EnableSelectionToolbarButtons(bool back, bool next, bool confirm) {
    // Before the first finish-operation tip there are no actions to enable.
    if (!overlays->confirm)
        return;
    overlays->back->setEnabled(back);
    overlays->next->setEnabled(next);
    overlays->confirm->setEnabled(confirm);
}

void QtMainWindow::ShowEditInContextTip(bool inContext) {
    // A reference to the pointer, so that the assignment below stores the new tip in overlays.
    QWidget*& tip = overlays->editInContextTip;
    if (inContext && !tip) {
        QAction* exitToParent =
            MakeAction(this, {TrNoop("Exit to Parent Context"), TrNoop("Exit To Parent Group"),
                              kGroupEditExitToParentContext, ":/Images/Scenes/button_scene_up@2x.png"});
        tip = new QtEditInContextTip(central, GetContextAction(static_cast<int>(ContextMenuAction::FinishGroupEdit)),
                                     exitToParent, controls->editMenu->undoAction, controls->editMenu->redoAction);
    }
    // Leaving a context that never had a tip skips this and only refreshes.
    if (tip) {
        tip->setVisible(inContext);
        central->PositionTip(tip);
        central->PositionTip(overlays->finishOperationTip);
    }
    Refresh();
}
