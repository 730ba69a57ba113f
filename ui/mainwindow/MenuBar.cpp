/*
 * Builds the window's menus from tables of rows, each pairing a text and status tip with a command
 * name and, where needed, an icon and functions that report its current state. MenuBuilder turns
 * the rows into actions and records them in the window's controls by object name, where other
 * methods look them up by command. CreateMenusAndToolbars sets the order: the menus come before
 * the toolbars and navigation bars, and the Window menu is filled last because its rows watch
 * those widgets.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Settings.h"
#include "core/commands/CommandNames.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"
#include "gryph/ObjectTypeFilter.h"
#include "ui/app/Language.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/DeveloperMenus.h"
#include "ui/mainwindow/EditMenu.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/QVelmoKeepOpenMenu.h"
#include "ui/mainwindow/ViewProjections.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/PreferencesDialog.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace Velmo;

namespace {

// A row with nothing set serves as the separator in the tables below.
const ActionRow kSeparator;

// Both rows read the same flag, one of them negated, so exactly one is ticked whatever the camera
// does. ViewMenu puts the pair into an exclusive group.
ActionRows ProjectionRows() {
    return {
        {TrNoop("Perspective"), TrNoop("Set camera to perspective projection"), kCameraPerspective, "",
         [] { return !Graphics::IsCameraOrtho(); }},
        {TrNoop("Orthographic"), TrNoop("Set camera to orthographic projection"), kCameraOrthographic, "",
         [] { return Graphics::IsCameraOrtho(); }},
    };
}

// These rows give no state function, since they start an action or a tool and have nothing to
// tick. ViewMenu appends them after the named views.
ActionRows NavigationRows() {
    return {
        {TrNoop("3D View"), TrNoop("Reset to default 3D view"), kView3DHomeView,
         ":/Images/Navigation/button_view_3D@2x.png"},
        {TrNoop("Fly-Through Mode"), TrNoop("Start flythrough navigation mode"), kToolsFirstPersonCamera,
         ":/Images/Navigation/firstPersonMan@2x.png"},
        kSeparator,
        {TrNoop("Orbit"), TrNoop("Orbit the camera"), kCameraOrbit, ":/Images/Navigation/button_view_orbit@2x.png"},
        {TrNoop("Swivel"), TrNoop("Swivel the camera"), kCameraSwivel, ":/Images/Navigation/button_view_swivel@2x.png"},
        {TrNoop("Pan"), TrNoop("Pan the camera"), kCameraPan, ":/Images/Navigation/button_view_pan@2x.png"},
        kSeparator,
        {TrNoop("Zoom"), TrNoop("Zoom the camera"), kCameraZoom, ":/Images/Navigation/button_view_zoom@2x.png"},
        {TrNoop("Zoom All"), TrNoop("Zoom the camera to show all geometry"), kViewZoomAll,
         ":/Images/Navigation/button_view_zoomall@2x.png"},
        {TrNoop("Zoom Selection"), TrNoop("Zoom the camera to show all selected geometry"), kViewZoomSelection,
         ":/Images/Navigation/button_view_zoom_selection@2x.png"},
    };
}

ActionRows DrawRows() {
    return {
        {TrNoop("Line"), TrNoop("Draw a series of connected lines"), kDrawPolyline,
         ":/Images/Primitives/button_line@2x.png"},
        {TrNoop("Offset Line"),
         TrNoop("Draw a series of connected offset lines, with options for thickness and alignment"), kDrawOffsetLine,
         ":/Images/Primitives/button_wall@2x.png"},
        {TrNoop("Spline"), TrNoop("Draw a spline"), kDrawSpline, ":/Images/Primitives/button_spline@2x.png"},
        {TrNoop("Arc by three arc points"), TrNoop("Draw an arc by three arc points"), kDrawArc,
         ":/Images/Primitives/button_arc@2x.png"},
        {TrNoop("Arc by center and radius"), TrNoop("Draw an arc by center and radius"), kDrawArcCenterRadius,
         ":/Images/Primitives/button_arc_center@2x.png"},
        {TrNoop("Rectangle"), TrNoop("Draw a rectangle"), kDrawRectangle,
         ":/Images/Primitives/button_rectangle@2x.png"},
        {TrNoop("Polygon"), TrNoop("Draw an N-sided polygon, with options for side count and radius"), kDrawPolygon,
         ":/Images/Primitives/button_polygon@2x.png"},
        {TrNoop("Circle"), TrNoop("Draw a circle"), kDrawCircle, ":/Images/Primitives/button_circle@2x.png"},
    };
}

// The labels do not always match the commands: Roof runs kPrimitivePrism, so search by the
// constant when you trace an entry.
ActionRows SolidRows() {
    return {
        {TrNoop("Cube"), TrNoop("Create a new cube"), kPrimitiveCube, ":/Images/Primitives/button_cube@2x.png"},
        {TrNoop("Dome"), TrNoop("Create a new dome"), kPrimitiveDome, ":/Images/Primitives/button_dome@2x.png"},
        {TrNoop("Pyramid"), TrNoop("Create a new pyramid"), kPrimitivePyramid,
         ":/Images/Primitives/button_pyramid@2x.png"},
        {TrNoop("Cylinder"), TrNoop("Create new cylinder"), kPrimitiveCylinder,
         ":/Images/Primitives/button_cylinder@2x.png"},
        {TrNoop("Roof"), TrNoop("Create a new roof"), kPrimitivePrism, ":/Images/Primitives/button_roof@2x.png"},
    };
}

// Here too some labels differ from their commands: Fillet runs kToolsBlendFaceOrEdges, and Offset
// Solid(s) runs kToolsOffsetBody.
ActionRows AdvancedRows() {
    return {
        {TrNoop("Join Geometry"), TrNoop("Join two solids into one"), kToolsBoolJoin,
         ":/Images/Toolbars/button_join@2x.png"},
        {TrNoop("Cut Geometry"), TrNoop("Cut a solid from another solid"), kToolsBoolCut,
         ":/Images/Toolbars/button_cut@2x.png"},
        {TrNoop("Sweep"), TrNoop("Sweep a profile along a path"), kToolsSweep, ":/Images/Toolbars/button_sweep@2x.png"},
        {TrNoop("Cover"), TrNoop("Cover open geometry by selecting edges"), kToolsCover,
         ":/Images/Toolbars/button_cover@2x.png"},
        {TrNoop("Loft"), TrNoop("Connect multiple profiles or edges"), kToolsLoftEdges,
         ":/Images/Toolbars/button_loft@2x.png"},
        {TrNoop("Offset Solid(s)"), TrNoop("Offset Solid(s) in all 3 directions"), kToolsOffsetBody,
         ":/Images/Toolbars/button_3doffset@2x.png"},
        {TrNoop("Shell Solid(s)"), TrNoop("Shell solid(s) or face(s) with an offset value"), kToolsShellBodyOrFaces,
         ":/Images/Toolbars/button_3dshell@2x.png"},
        {TrNoop("Fillet"), TrNoop("Apply a radius to a series of edges"), kToolsBlendFaceOrEdges,
         ":/Images/Toolbars/button_blend@2x.png"},
    };
}

// The three ungroup entries differ in reach: the selected groups, the selected groups with all
// groups nested in them, and all groups in the active model. The last one runs kGroupFlatten.
ActionRows GroupRows() {
    return {
        {TrNoop("Create Group"), TrNoop("Put objects in a group"), kGroupGroup,
         ":/Images/Toolbars/button_group@2x.png"},
        {TrNoop("Edit Group"), TrNoop("Edit the geometry of a group"), kGroupEditInContext,
         ":/Images/Toolbars/button_group_edit_in_context@2x.png"},
        {TrNoop("Make Unique"), TrNoop("Create a new group from an existing group instance"), kGroupMakeUnique,
         ":/Images/Toolbars/button_group_make_unique@2x.png"},
        {TrNoop("Ungroup"), TrNoop("Break selected groups into individual objects"), kGroupUnGroup,
         ":/Images/Toolbars/button_ungroup@2x.png"},
        {TrNoop("Ungroup All"), TrNoop("Break selected groups and all nested groups into individual objects"),
         kGroupUnGroupAll, ":/Images/Toolbars/button_ungroup_all@2x.png"},
        {TrNoop("Ungroup Model"), TrNoop("Break all groups in the active model into individual objects"), kGroupFlatten,
         ":/Images/Toolbars/button_group_flatten@2x.png"},
    };
}

ActionRows UnitRows() {
    // The helper spares each row its own state function. The inner lambda copies unit, because it
    // is called long after this function has returned; for the inches row it compares the current
    // unit with ImperialInches.
    const auto row = [](const char* text, const char* statusTip, const std::string& command, UnitType unit) {
        return ActionRow{text, statusTip, command, "", [unit] { return Model::GetUnitTypeCurrent() == unit; }};
    };
    // The closing separator sets off the "More settings..." entry that SettingsMenu adds below
    // these rows.
    return {
        row(TrNoop("Imperial (feet-inches)"), TrNoop("Set unit type to feet-inches"), kSetUnitTypeImperialFeetInches,
            UnitType::ImperialFeetInches),
        row(TrNoop("Imperial (inches)"), TrNoop("Set unit type to inches"), kSetUnitTypeImperialInches,
            UnitType::ImperialInches),
        kSeparator,
        row(TrNoop("Metric (meters)"), TrNoop("Set unit type to meters"), kSetUnitTypeMetricMeter,
            UnitType::MetricMeter),
        row(TrNoop("Metric (centimeters)"), TrNoop("Set unit type to centimeters"), kSetUnitTypeMetricCentimeter,
            UnitType::MetricCentimeter),
        row(TrNoop("Metric (millimeters)"), TrNoop("Set unit type to millimeters"), kSetUnitTypeMetricMillimeter,
            UnitType::MetricMillimeter),
        kSeparator,
    };
}

// The getters are passed as functions, not called here, so a tick can follow a setting that is
// changed elsewhere. The Ardel row reaches the button through a reference to controls, which must
// therefore outlive the actions; the button is looked up when the condition is called, not when
// the row is made.
ActionRows SettingRows(const WindowControls& controls) {
    return {
        {TrNoop("Snap to Grid"), TrNoop("Enable grid snapping while sketching"), kToggleSnapToGrid, "", GetSnap},
        {TrNoop("Display Editable Dimensions"), TrNoop("Toggle display of dimensions while drawing"),
         kToggleEditableDimensions, "", GetShowEditableDimensions},
        {TrNoop("Hide Group Context"), TrNoop("Toggle display of the context outside the current Group"),
         kToggleShowEditedGroupOnly, "", GroupEdit::GetShowEditedGroupOnly},
        {TrNoop("Pre-selection Highlight"), TrNoop("Toggle display of pre-selection hightlight"),
         kPreSelectionHighlight, "", VisualStyles::GetHighlightPreselect},
        {TrNoop("Large Toolbar Buttons"), TrNoop("Toggle between normal and large toolbar buttons"),
         UICommand::kLargeToolbarButtons, "", [] { return GetWindowSettings().largeButtons; }},
        // The button that sends to Ardel appears with the link's first sign of life.
        {TrNoop("Synchronize Camera With Ardel"), TrNoop("Toggle camera synchronization with Ardel"),
         kCameraSyncWithArdel, "", GetCameraSyncEnabled, [&controls] { return controls.sendToArdel->isVisible(); }},
        {TrNoop("Clear Inferences"), TrNoop("Clear Inferences"), kClearInferences},
    };
}

// The state functions are static members, so they need no window here. ChoiceMenu makes the three
// rows exclusive.
ActionRows ThemeRows() {
    return {
        {TrNoop("Light"), TrNoop("Use the light app theme"), UICommand::kThemeLight, "",
         QtMainWindow::IsLightThemeSelected},
        {TrNoop("Dark"), TrNoop("Use the dark app theme"), UICommand::kThemeDark, "",
         QtMainWindow::IsDarkThemeSelected},
        {TrNoop("Blue"), TrNoop("Use the blue app theme"), UICommand::kThemeBlue, "",
         QtMainWindow::IsBlueThemeSelected},
    };
}

ActionRows EnergyRows() {
    return {
        {TrNoop("Generate Lucen"), TrNoop("Start analyzing model"), UICommand::kEnergyGenerate},
        {TrNoop("View Lucen"), TrNoop("View energy analysis"), UICommand::kEnergyView},
        {TrNoop("Cancel Lucen"), TrNoop("Cancel energy analysis"), UICommand::kEnergyCancel},
    };
}

ActionRows CollaborationRows() {
    return {
        {TrNoop("&Start Collaboration session"), TrNoop("Start/stop Collaboration sharing session"),
         UICommand::kCollaborationStart},
        {TrNoop("&Join existing session"), TrNoop("Join Collaboration session"), UICommand::kCollaborationJoin},
        {TrNoop("&Invite others to collaborate"),
         TrNoop("Show link to invite others to existing Collaboration sharing session"),
         UICommand::kCollaborationInvite},
    };
}

ActionRows InfoRows() {
    return {
        {TrNoop("What's New"), TrNoop("See what's new in Velmo"), UICommand::kHelpWhatsNew},
        {TrNoop("Velmo Blog"), TrNoop("Go to the Velmo blog"), UICommand::kHelpBlog},
        {TrNoop("Velmo Forums"), TrNoop("Go to the Velmo forums"), UICommand::kHelpForums},
        {TrNoop("Velmo Help"), TrNoop("Go to the Velmo help site"), UICommand::kHelpSite},
        {TrNoop("About Velmo"), TrNoop("Show software and loaded model information"), UICommand::kHelpAbout},
    };
}

ActionRows FilterRows() {
    using Filter = Gryph::Utils::ObjectTypeFilter;
    // The flag is a pointer to a member of the filter, so one lambda serves all rows. The Edges
    // row passes &Filter::edges, and its tick then shows GetObjectTypeFilter().edges at the time
    // of the call. Solids stand for bodies in the filter, and Groups for instances.
    const auto row = [](const char* text, const char* statusTip, const std::string& command, bool Filter::*flag) {
        return ActionRow{text, statusTip, command, "", [flag] { return Selection::GetObjectTypeFilter().*flag; }};
    };
    return {
        row(TrNoop("Vertices"), TrNoop("Select Vertices"), kToggleObjectFilterVertices, &Filter::vertices),
        row(TrNoop("Edges"), TrNoop("Select Edges"), kToggleObjectFilterEdges, &Filter::edges),
        row(TrNoop("Faces"), TrNoop("Select Faces"), kToggleObjectFilterFaces, &Filter::faces),
        row(TrNoop("Solids"), TrNoop("Select Solids"), kToggleObjectFilterBodies, &Filter::bodies),
        row(TrNoop("Groups"), TrNoop("Select Groups"), kToggleObjectFilterInstances, &Filter::instances),
        row(TrNoop("Meshes"), TrNoop("Select Meshes"), kToggleObjectFilterMeshes, &Filter::meshes),
    };
}

ActionRows MeasureRows() {
    return {
        {TrNoop("Measure"), TrNoop("Start linear measure"), kDrawLinearMeasure,
         ":/Images/Toolbars/button_measure_linear@2x.png"},
        {TrNoop("Measure Angle"), TrNoop("Start angular measure"), kDrawAngularMeasure,
         ":/Images/Toolbars/button_measure_angular@2x.png"},
    };
}

// "Locale" is a special value that stands for the system's language rather than for one in the
// list.
bool IsSystemLanguageSelected() {
    return CurrentLanguageCode == "Locale";
}

/// Builds the menus after File and Edit, and records them and their actions in the window's controls.
class MenuBuilder {
public:
    // The builder lives only while CreateMenusAndToolbars runs. What it connects or stores for
    // later must refer to the window, its controls or its widgets, never to the builder itself.
    explicit MenuBuilder(QtMainWindow& window) : window(window), controls(window.GetControls()) {}

    // The order of the calls is the order on the bar. An assignment inside addMenu keeps the menu
    // in controls and passes it on in one step.
    void BuildMenuBar() {
        QMenuBar* bar = window.menuBar();
        bar->addMenu(ViewMenu());
        bar->addMenu(CreateMenu());
        bar->addMenu(Menu(Tr("Design Too&ls"), {{TrNoop("&Location"), TrNoop("Show location pin"), kToolsLocation,
                                                 ":/Images/Toolbars/button_location_pin@2x.png"}}));
        bar->addMenu(controls.settingsMenu = SettingsMenu());
        bar->addMenu(controls.energyMenu = Menu(Tr("Energy Anal&ysis"), EnergyRows()));
        bar->addMenu(controls.collaborationMenu = CollaborationMenu());
        // The Window menu stays empty until FillWindowMenu, because the toolbars it lists do not
        // exist yet.
        bar->addMenu(controls.windowMenu = new QVelmoKeepOpenMenu(Tr("&Window"), &window));
        bar->addMenu(controls.infoMenu = Menu(Tr("I&nfo"), InfoRows()));
    }

    // These two menus are not put on the menu bar. They are kept in controls, and are made before
    // CreateToolbars is called.
    void BuildToolButtonMenus() {
        controls.selectMenu = SelectMenu();
        controls.measureMenu = Menu(Tr("&Measure"), MeasureRows());
    }

    /// The docks append their own entries to these.
    void FillWindowMenu(const QWidget* navigationBar) {
        // Makes a state function for one widget. It asks the widget on each call, so the tick also
        // follows a bar that was hidden by other means than this menu.
        const auto visible = [](const QWidget* widget) { return [widget] { return widget->isVisible(); }; };
        ActionRows rows = {kSeparator,
                           {TrNoop("Main Menu"), TrNoop("Show/hide Main Menu"), UICommand::kWindowMainMenu, "",
                            visible(window.menuBar())}};
        // at() throws for a toolbar that is not in the map, so the toolbars have to be created
        // before this loop runs.
        for (const ToolbarToggle& toggle : kToolbarToggles)
            rows.push_back({toggle.text, TrNoop("Show/hide Toolbar"), toggle.command, "",
                            visible(controls.toolbars.at(toggle.toolbar))});
        rows.push_back({TrNoop("Floating Navigation Toolbar"),
                        TrNoop("Show/hide floating navigation Toolbar on the side"),
                        UICommand::kWindowFloatingNavigation, "", visible(navigationBar)});
        rows.push_back({TrNoop("&Status Bar"), TrNoop("Show/hide status bar"), UICommand::kWindowStatusBar, "",
                        visible(window.statusBar())});
        rows.push_back(kSeparator);

        // Added directly and not through Add, so this entry is not recorded in controls.actions.
        // It stands above the separator that opens the rows.
        controls.windowMenu->addAction(Tr("Reset Toolbars"), &window, &QtMainWindow::ResetWindowLayout);
        Add(controls.windowMenu, rows);
        // It asks a question, so the menu has to close.
        controls.Action(UICommand::kWindowMainMenu)->setData({});
    }

private:
    // Each action is recorded under its object name, the key by which controls.Action finds it. If
    // two rows give the same name, the later action replaces the earlier one in the map, though
    // both stay in their menus.
    std::vector<QVelmoAction*> Add(QMenu* menu, const ActionRows& rows) {
        std::vector<QVelmoAction*> actions = AddActions(menu, rows);
        for (QVelmoAction* action : actions)
            controls.actions[action->objectName().toStdString()] = action;
        return actions;
    }

    QMenu* Menu(const QString& title, const ActionRows& rows) {
        // The window is the parent because addMenu does not take ownership of a menu. It also lets
        // findChildren on the window reach this menu when the commands are switched off.
        auto* menu = new QMenu(title, &window);
        Add(menu, rows);
        return menu;
    }

    /// A menu of alternatives.
    QMenu* ChoiceMenu(const QString& title, const ActionRows& rows) {
        // Choosing an alternative leaves the menu open, so the user can see the tick move and try
        // another.
        auto* menu = new QVelmoKeepOpenMenu(title, &window);
        MakeExclusive(Add(menu, rows));
        return menu;
    }

    QMenu* ViewMenu() {
        auto* menu = new QMenu(Tr("&View"), &window);
        // Only the two projections form the exclusive group; the views added below stay outside
        // it.
        MakeExclusive(Add(menu, ProjectionRows()));
        ActionRows namedViews = {kSeparator};
        // The direction is not needed here; the row alone describes the entry. The entries follow
        // the order in which GetViewProjectionInfo yields them.
        for (const auto& [direction, row] : GetViewProjectionInfo())
            namedViews.push_back(row);
        // Kept apart from the other actions so that the named views can be reached as a set.
        controls.viewProjectionActions = Add(menu, namedViews);
        Add(menu, NavigationRows());
        return menu;
    }

    // The drawing tools are sorted into four submenus, while Section Plane is an entry of the
    // Create menu itself.
    QMenu* CreateMenu() {
        auto* menu = new QMenu(Tr("&Create"), &window);
        menu->addMenu(Menu(Tr("Draw"), DrawRows()));
        menu->addMenu(Menu(Tr("Solids"), SolidRows()));
        menu->addMenu(Menu(Tr("Advanced Modeling Tools"), AdvancedRows()));
        menu->addMenu(Menu(Tr("Group"), GroupRows()));
        Add(menu, {{TrNoop("Section Plane"), TrNoop("Add a section plane"), kToolsSectionPlane,
                    ":/Images/Toolbars/button_section@2x.png"}});
        return menu;
    }

    QMenu* SettingsMenu() {
        auto* menu = new QVelmoKeepOpenMenu(Tr("Se&ttings"), &window);
        // A QMenu does not show the tooltips of its actions by default; without this line the hint
        // set on the camera entry below would never appear.
        menu->setToolTipsVisible(true);

        QMenu* units = ChoiceMenu(Tr("Units"), UnitRows());
        // Added after ChoiceMenu has made the units exclusive, so this entry is not one of the
        // alternatives. The lambda captures the window itself and not this builder, which is gone
        // by the time the entry is clicked.
        units->addAction(Tr("More settings..."), &window, [&window = window] {
            emit window.EditPreferencesSignal(PreferencesDialog::UnitsAndPrecision);
        });
        menu->addMenu(units);

        Add(menu, SettingRows(controls));
        // Works only after the Add call above, which records the action under its command.
        QAction* cameraSync = controls.Action(kCameraSyncWithArdel);
        cameraSync->setToolTip(Tr("This option is only available when Velmo is launched from Ardel."));
        // The saved setting decides at first; SetCameraSyncActionVisible can change it later.
        cameraSync->setVisible(GetWindowSettings().cameraSynchronizationOption);

        menu->addMenu(ChoiceMenu(Tr("&App Theme"), ThemeRows()));
        menu->addMenu(LanguageMenu());
        return menu;
    }

    QMenu* LanguageMenu() {
        std::vector<LanguageInfo> languages = GetInstalledLanguages();
        // en-US is put in front by hand, so the menu offers it and the system language even when
        // the list of installed languages is empty.
        languages.insert(languages.begin(), FindLanguage(LanguageField::Code, "en-US"));
        ActionRows rows = {
            {TrNoop("Use System Language"), TrNoop("Use Local"), kSystemLanguageCommand, "", IsSystemLanguageSelected}};
        for (const LanguageInfo& language : languages) {
            // The pointer leads into the string held by languages, so that vector must not change
            // between here and the building of the menu. The state function outlives both and
            // therefore copies the whole language.
            const char* name = language.displayName.c_str();
            rows.push_back({name, name, language.commandName, "",
                            [language] { return CurrentLanguageCode == language.displayName; }});
        }
        return ChoiceMenu(Tr("&Language"), rows);
    }

    QMenu* CollaborationMenu() {
        QMenu* menu = Menu(Tr("Collabo&ration"), CollaborationRows());
        // There is nobody to invite before a session exists, so the entry starts switched off.
        controls.Action(UICommand::kCollaborationInvite)->setEnabled(false);
        // Refreshes the window just before the menu opens, so that its entries can show the
        // present state of the session.
        QObject::connect(menu, &QMenu::aboutToShow, &window, &QtMainWindow::Refresh);
        return menu;
    }

    QMenu* SelectMenu() {
        auto* menu = new QVelmoKeepOpenMenu(Tr("&Select + Filter"), &window);
        menu->setObjectName("ObjectFilterMenu");
        Add(menu, {{TrNoop("Select"), TrNoop("Start the selection tool"), kToolsSelection,
                    ":/Images/Navigation/button_view_arrow@2x.png"},
                   kSeparator});
        // A disabled action serves as a heading: it shows its text but cannot be chosen.
        QAction* caption = menu->addAction(Tr("Filter Window Selection By:"));
        caption->setObjectName("FilterWindowSelection");
        caption->setEnabled(false);
        // Not made exclusive, unlike the units or themes: Edges and Faces can both be ticked at
        // once.
        Add(menu, FilterRows());
        return menu;
    }

    QtMainWindow& window;
    WindowControls& controls;
};

} // namespace

void QtMainWindow::CreateMenusAndToolbars() {
    controls->fileMenu = new FileMenu(this);
    controls->editMenu = new EditMenu(this);

    // The File and Edit menus exist by now. The menus that the builder makes belong to the window
    // and outlast it.
    MenuBuilder builder(*this);
    builder.BuildMenuBar();
    builder.BuildToolButtonMenus();
    AddDeveloperMenus(*this);
    CreateToolbars();
    CreateNavigationBars();
    // front() needs at least one navigation bar, so CreateNavigationBars has to come first. That
    // one bar stands for all of them in the tick of the floating toolbar entry.
    builder.FillWindowMenu(overlays->navigationBars.front());
}

QMenuBar* QtMainWindow::GetMenuBar() {
    return menuBar();
}

// The mark takes up the action's data, so an action passed here cannot use that field for a value
// of its own.
void QtMainWindow::AddKeepOpenAction(QWidget* menu, QAction* action) {
    action->setData(QString(QVelmoKeepOpenMenu::kKeepOpen));
    menu->addAction(action);
}

// Callable without a window at hand; while there is no main window the answer is false.
bool QtMainWindow::IsDotMenuShown() {
    const QtMainWindow* window = GetMainWindow();
    return window && window->controls->dotMenuShown;
}

// The action has to be recorded already, which SettingsMenu does while the menu bar is built.
void QtMainWindow::SetCameraSyncActionVisible(bool visible) {
    controls->Action(kCameraSyncWithArdel)->setVisible(visible);
}
