/*
 * Builds the main window's toolbars and popup toolbars, and keeps their icon sizes and account
 * button up to date. CreateToolbars runs a short-lived ToolbarBuilder, which makes the actions and
 * popups first and then fills one toolbar after another from shared groups of buttons. What must
 * outlast the builder is stored in the window's controls or belongs to the window.
 * ApplyToolbarIconSize and UpdateSignInAction later work on those stored objects, so they need
 * CreateToolbars to have run.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "components/MenuHover.h"
#include "components/VelmoPopupToolbar.h"
#include "core/commands/CommandNames.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/EditMenu.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/NavigationBars.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QToolBar>
#include <QToolButton>

using namespace Velmo;

// Stays 0 until CreateToolbars reads the window's icon size.
int DefaultToolbarIconHeight = 0;

// Each id here also has a row in ToolbarBuilder::Build, so a new toolbar needs both. The texts are
// only marked for translation and still have to go through Tr when shown.
const std::array<ToolbarToggle, 9> kToolbarToggles = {{
    {ToolbarId::Standard, TrNoop("Standard Toolbar"), UICommand::kWindowStandardToolbar},
    {ToolbarId::File, TrNoop("File Toolbar"), UICommand::kWindowFileToolbar},
    {ToolbarId::Sketch, TrNoop("Sketch &Toolbar"), UICommand::kWindowSketchToolbar},
    {ToolbarId::Geometry, TrNoop("Geometry &Toolbar"), UICommand::kWindowGeometryToolbar},
    {ToolbarId::Design, TrNoop("Design Toolbar"), UICommand::kWindowDesignToolbar},
    {ToolbarId::Settings, TrNoop("Settings Toolbar"), UICommand::kWindowSettingsToolbar},
    {ToolbarId::Solids, TrNoop("Solids &Toolbar"), UICommand::kWindowSolidsToolbar},
    {ToolbarId::View, TrNoop("View &Toolbar"), UICommand::kWindowViewToolbar},
    {ToolbarId::Navigation, TrNoop("Navigation &Toolbar"), UICommand::kWindowNavigationToolbar},
}};

namespace {

using Commands = std::vector<std::string>;

// The order is the order of the buttons, both in the sketch toolbar and in the draw popup.
Commands DrawCommands() {
    return {kDrawPolyline, kDrawOffsetLine, kDrawArc,     kDrawArcCenterRadius,
            kDrawSpline,   kDrawRectangle,  kDrawPolygon, kDrawCircle};
}

// Shared by the solids toolbar and the two solids popups, so a change here shows in all three.
Commands SolidCommands() {
    return {kPrimitiveCube, kPrimitiveDome, kPrimitivePyramid, kPrimitiveCylinder, kPrimitivePrism};
}

Commands AdvancedCommands() {
    return {kToolsBoolJoin,   kToolsBoolCut,          kToolsSweep,           kToolsCover, kToolsLoftEdges,
            kToolsOffsetBody, kToolsShellBodyOrFaces, kToolsBlendFaceOrEdges};
}

Commands GroupCommands() {
    return {kGroupGroup, kGroupEditInContext, kGroupMakeUnique, kGroupUnGroup, kGroupUnGroupAll, kGroupFlatten};
}

/// Builds the toolbars out of groups of buttons. The standard toolbar shows the groups of the file,
/// geometry, design and settings toolbars together.
class ToolbarBuilder {
public:
    // The indicator menu is a child of the window, because the buttons and the account action go
    // on using it after the builder is gone.
    explicit ToolbarBuilder(QtMainWindow& window)
        : window(window), controls(window.GetControls()), indicatorMenu(new QMenu(&window)) {}

    // The order matters: the groups use the actions and popups made here, and they also read menus
    // and actions from the controls, which must be there before the builder runs.
    void Build() {
        CreateToolbarOnlyActions();
        controls.drawPopup = Popup(DrawCommands());
        geometrySolidsPopup = Popup(SolidCommands());
        controls.advancedPopup = Popup(AdvancedCommands());
        controls.groupPopup = Popup(GroupCommands());

        using Self = ToolbarBuilder;
        // Saved layouts refer to the object names.
        const Row rows[] = {
            {ToolbarId::File, TrNoop("File Toolbar"), "FileToolBar", Qt::TopToolBarArea, {&Self::FileGroup}},
            {ToolbarId::Sketch, TrNoop("Sketch Toolbar"), "SketchToolBar", Qt::LeftToolBarArea, {&Self::SketchGroup}},
            {ToolbarId::Geometry,
             TrNoop("Geometry Toolbar"),
             "ModellingToolBar",
             Qt::TopToolBarArea,
             {&Self::InspectGroup, &Self::CreateGroup}},
            {ToolbarId::Solids, TrNoop("Solids Toolbar"), "SolidToolBar", Qt::LeftToolBarArea, {&Self::SolidsGroup}},
            {ToolbarId::Design, TrNoop("Design Toolbar"), "DesignToolBar", Qt::TopToolBarArea, {&Self::DesignGroup}},
            {ToolbarId::Settings,
             TrNoop("Settings Toolbar"),
             "SettingsToolBar",
             Qt::TopToolBarArea,
             {&Self::SettingsGroup}},
            {ToolbarId::View, TrNoop("View Toolbar"), "ViewToolBar", Qt::TopToolBarArea, {&Self::ViewGroup}},
            {ToolbarId::Navigation,
             TrNoop("Navigation Toolbar"),
             "NavigationToolBar",
             Qt::TopToolBarArea,
             {&Self::NavigationGroup}},
            {ToolbarId::Standard,
             TrNoop("Standard Toolbar"),
             "StandardToolBar",
             Qt::TopToolBarArea,
             {&Self::FileGroup, &Self::InspectGroup, &Self::CreateGroup, &Self::DesignGroup, &Self::SettingsGroup,
              &Self::ArdelGroup}},
        };
        // The standard row has to come after the geometry row. CreateGroup takes solidsPopup once
        // it is set, so the geometry toolbar, filled while it is still null, gets
        // geometrySolidsPopup, and the standard toolbar gets the popup made just before it.
        for (const Row& row : rows) {
            // The standard toolbar's solids are the kept popup, which follows the large-button size.
            if (row.id == ToolbarId::Standard)
                controls.solidsPopup = Popup(SolidCommands());
            AddToolbar(row);
        }
    }

private:
    // Describes one toolbar. The title is translated when the toolbar is made, and the groups are
    // called in the order given.
    struct Row {
        ToolbarId id;
        const char* title;
        const char* objectName;
        Qt::ToolBarArea area;
        std::vector<void (ToolbarBuilder::*)()> groups; ///< Separators stand between them.
    };

    // Sets the toolbar member before calling the groups, since they add their buttons to whatever
    // it points to. Only the standard toolbar starts visible, as it repeats much of what the
    // others hold.
    void AddToolbar(const Row& row) {
        toolbar = controls.toolbars[row.id] = new QToolBar(Tr(row.title), &window);
        toolbar->setObjectName(row.objectName);
        window.addToolBar(row.area, toolbar);
        toolbar->setVisible(row.id == ToolbarId::Standard);
        for (auto group : row.groups) {
            // The first group finds the toolbar empty and gets no separator, so the six groups of
            // the standard toolbar are parted by five.
            if (!toolbar->actions().isEmpty())
                toolbar->addSeparator();
            (this->*group)();
        }
    }

    // These actions are made once and put into several toolbars, so a change of icon, check mark
    // or visibility shows on all their buttons.
    void CreateToolbarOnlyActions() {
        controls.perspective =
            MakeAction(&window, {TrNoop("Perspective"), TrNoop("Set camera to perspective projection"),
                                 kCameraPerspective, ":/Images/Navigation/button_view_persp_selected@2x.png"});
        controls.orthographic =
            MakeAction(&window, {TrNoop("Orthographic"), TrNoop("Set camera to orthographic projection"),
                                 kCameraOrthographic, ":/Images/Navigation/button_view_ortho@2x.png"});
        location = MakeAction(&window, {TrNoop("Location"), TrNoop("Location"), kToolsLocation,
                                        ":/Images/Toolbars/button_location_pin@2x.png"});

        controls.touchMode = MakeAction(&window, {TrNoop("Touch Mode"), TrNoop("Touch enabled?"), UICommand::kTouchMode,
                                                  ":/Images/Toolbars/button_toggle_touch@2x.png"});
        controls.touchMode->setCheckable(true);

        const char* sendText = TrNoop(
            "Saves the Velmo file and creates a linked instance of the model in Ardel, or updates the Ardel linked model if it already exists");
        controls.sendToArdel =
            MakeAction(&window, {sendText, sendText, kSendToArdel, ":/Images/Toolbars/button_send_to_ardel@2x.png"});
        // Hidden as well as disabled, so the standard toolbar starts without a visible button for
        // it.
        controls.sendToArdel->setEnabled(false);
        controls.sendToArdel->setVisible(false);

        // Has no icon or text yet; UpdateSignInAction supplies them once the toolbars are built.
        controls.account = new QAction(&window);
        controls.account->setMenu(indicatorMenu);
        // Captures the window itself, not the builder, which is destroyed long before a click can
        // come.
        QObject::connect(controls.account, &QAction::triggered, &window,
                         [&window = window] { window.ShowAccountFlyout(); });
    }

    // Runs for the file and the standard toolbar, so fileMenuButtons ends up with a button from
    // each, while undo and redo are the same actions in both.
    void FileGroup() {
        controls.fileMenuButtons.push_back(
            MenuButton(Tr("Menu"), ":/Images/Toolbars/button_menu@2x.png", controls.fileMenu));
        toolbar->addActions({controls.editMenu->undoAction, controls.editMenu->redoAction});
    }

    void InspectGroup() {
        MenuButton(Tr("Select + Filter"), ":/Images/Navigation/button_view_arrow@2x.png", controls.selectMenu);
        MenuButton(Tr("Measure"), ":/Images/Toolbars/button_measure_linear@2x.png", controls.measureMenu);
        Add({kToolsSectionPlane});
    }

    void CreateGroup() {
        PopupButton(Tr("Create Sketch"), ":/Images/Toolbars/button_create_sketch@2x.png", controls.drawPopup);
        // Each toolbar's button opens a solids popup of its own.
        PopupButton(Tr("Create Primitives"), ":/Images/Toolbars/button_create@2x.png",
                    controls.solidsPopup ? controls.solidsPopup : geometrySolidsPopup);
        PopupButton(Tr("Advanced Geometry Tools"), ":/Images/Toolbars/button_advancedgeometry@2x.png",
                    controls.advancedPopup);
        PopupButton(Tr("Groups"), ":/Images/Toolbars/button_group_create@2x.png", controls.groupPopup);
    }

    void DesignGroup() {
        toolbar->addAction(location);
        QToolButton* sun = Button(Tr("Sun + Shadows"), ":/Images/Toolbars/button_showSRActive@2x.png", indicatorMenu);
        // The button is passed along so that the window knows which toolbar's button was clicked,
        // as the design and the standard toolbar each have one.
        QObject::connect(sun, &QToolButton::clicked, &window,
                         [&window = window, sun] { window.ShowSunAndShadows(sun); });
        MenuButton(Tr("Energy Analysis"), ":/Images/EnergyFactors/energy_tabButton@2x.png", controls.energyMenu);
    }

    void SettingsGroup() {
        MenuButton(Tr("Settings"), ":/Images/Toolbars/button_settings_gear@2x.png", controls.settingsMenu)
            ->setStatusTip(Tr("Set program options"));
        toolbar->addAction(controls.touchMode);
        controls.shareButtons.push_back(CreateShareButton(controls.collaborationMenu));
        // The action has to be added first, because the toolbar makes its button only then and
        // widgetForAction would return null before. For a plain action that widget is a
        // QToolButton, which the cast relies on.
        toolbar->addAction(controls.account);
        // Otherwise the button would get an arrow of its own that opens the empty menu.
        static_cast<QToolButton*>(toolbar->widgetForAction(controls.account))->setPopupMode(QToolButton::DelayedPopup);
        MenuButton(Tr("About + Info"), ":/Images/Toolbars/button_information@2x.png", controls.infoMenu);
    }

    void ViewGroup() {
        toolbar->addActions({controls.perspective, controls.orthographic});
        toolbar->addWidget(
            controls.viewTypeButtons.emplace_back(CreateViewTypesMenu(toolbar, controls.viewProjectionActions)));
        // Zero removes an explicit minimum size, leaving the toolbar free to shrink the button.
        controls.viewTypeButtons.back()->setMinimumSize({0, 0});
        Add({kView3DHomeView, kToolsFirstPersonCamera});
    }

    void NavigationGroup() {
        Add({kCameraOrbit, kCameraSwivel, kCameraPan, kCameraZoom, kViewZoomAll, kViewZoomSelection});
    }
    void SketchGroup() { Add(DrawCommands()); }
    void SolidsGroup() { Add(SolidCommands()); }
    void ArdelGroup() { toolbar->addAction(controls.sendToArdel); }

    // Puts in the existing actions of the commands, so a command keeps one state however many
    // toolbars show it.
    void Add(const Commands& commands) {
        for (const std::string& command : commands)
            toolbar->addAction(controls.Action(command));
    }

    // Leaves the popup mode at Qt's default, in which a plain click emits clicked instead of
    // opening the menu. The sun and popup buttons depend on that; MenuButton changes it.
    QToolButton* Button(const QString& name, const QString& icon, QMenu* menu) {
        auto* button = new QToolButton(toolbar);
        button->setText(name);
        button->setToolTip(name);
        button->setIcon(QIcon(icon));
        button->setMenu(menu);
        // Keys belong to the view, as they do after a click on an action's button.
        button->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(button);
        return button;
    }

    QToolButton* MenuButton(const QString& name, const QString& icon, QMenu* menu) {
        QToolButton* button = Button(name, icon, menu);
        // The menu opens on the press itself, so such a button needs no handler for clicked.
        button->setPopupMode(QToolButton::InstantPopup);
        ForgetHoverAfterMenu(button, menu);
        return button;
    }

    QToolButton* CreateShareButton(QMenu* menu) {
        return MenuButton(Tr("Collaboration"), ":/Images/Share/button_share@2x.png", menu);
    }

    // The indicator menu only adds the arrow; the click is handled by AttachPopupToButton.
    void PopupButton(const QString& name, const QString& icon, VelmoPopupToolbar* popup) {
        window.AttachPopupToButton(Button(name, icon, indicatorMenu), popup);
    }

    // Makes a new popup on each call, so two calls with the same commands give two popups that
    // share their actions.
    VelmoPopupToolbar* Popup(const Commands& commands) {
        std::vector<QAction*> actions;
        for (const std::string& command : commands)
            actions.push_back(controls.Action(command));
        return new VelmoPopupToolbar(&window, {}, actions);
    }

    QtMainWindow& window;
    WindowControls& controls;
    QMenu* indicatorMenu; ///< Empty; it only makes a button show that a click opens something.
    QAction* location = nullptr;
    VelmoPopupToolbar* geometrySolidsPopup = nullptr; ///< Reached only through the geometry toolbar's button.
    QToolBar* toolbar = nullptr;                      ///< The one being filled.
};

// Searches at any depth below the holder, which must not be null.
void SetButtonIconSize(QWidget* holder, int side) {
    for (QToolButton* button : holder->findChildren<QToolButton*>())
        button->setIconSize({side, side});
}

} // namespace

// UpdateSignInAction comes last because it writes to the account action that Build creates.
void QtMainWindow::CreateToolbars() {
    DefaultToolbarIconHeight = iconSize().height();
    ToolbarBuilder(*this).Build();
    UpdateSignInAction();
}

// One popup may serve several buttons. It is the context of the connection, so clicks stop
// reaching it once it is destroyed.
void QtMainWindow::AttachPopupToButton(QToolButton* button, VelmoPopupToolbar* popup) {
    connect(button, &QToolButton::clicked, popup, [button, popup] {
        // A click while the popup is open closes it, even when another button opened it. On a
        // button without the hoverActive property the value reads as false.
        if (popup->isVisible() || button->property("hoverActive").toBool()) {
            popup->hide();
            return;
        }
        // Puts the popup's top left corner at the button's bottom left: a button 32 high at (100,
        // 50) on the screen gives (100, 82).
        popup->move(button->mapToGlobal(QPoint(0, button->height())));
        popup->showFrom(button);
    });
}

void QtMainWindow::UpdateSignInAction() {
    const bool signedIn = SignInManager::Instance()->IsLoggedIn();
    controls->account->setIcon(
        QIcon(signedIn ? ":/Images/Sketch/button_signout@2x.png" : ":/Images/Sketch/button_signin@2x.png"));
    controls->account->setText(Tr("Account"));
    controls->account->setToolTip(Tr("Account"));
    // User details are passed on only while somebody is signed in.
    if (signedIn) {
        const SignInManager& account = *SignInManager::Instance();
        cloudRendering->SetUserInfo(
            QString::fromStdString(account.GetUserId()),
            QString::fromStdString(account.GetUserFirstName() + " " + account.GetUserLastName()));
    }
}

void QtMainWindow::SetLargeButtons(bool large) {
    // exchange stores the new value and returns the old one, so setting the same value again
    // resizes nothing.
    if (std::exchange(GetWindowSettings().largeButtons, large) != large)
        ApplyToolbarIconSize();
}

void QtMainWindow::ToggleLargeButtons() {
    SetLargeButtons(!GetWindowSettings().largeButtons);
}

// Gives toolbars one icon size, and popups and navigation bars another. Call it again after a
// change of theme or button size, but not before CreateToolbars, because the popups are used
// without a null check.
void QtMainWindow::ApplyToolbarIconSize() {
    for (QToolBar* toolbar : findChildren<QToolBar*>()) {
        // Popups are sized below, and only the kept ones.
        if (dynamic_cast<VelmoPopupToolbar*>(toolbar))
            continue;
        toolbar->setIconSize({ToolbarIconSize(), ToolbarIconSize()});
        SetButtonIconSize(toolbar, ToolbarIconSize());
    }
    // The geometry toolbar's own solids popup is not in this list, so it keeps its size when large
    // buttons are switched.
    for (QWidget* popup : {controls->drawPopup, controls->advancedPopup, controls->solidsPopup, controls->groupPopup})
        SetButtonIconSize(popup, FloatingIconSize());
    for (QWidget* bar : overlays->navigationBars)
        SetButtonIconSize(bar, FloatingIconSize());
    Refresh();
}
