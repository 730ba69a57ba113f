#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class EditMenu;
class FileMenu;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QVelmoAction;
class VelmoPopupToolbar;

enum class ToolbarId { Standard, File, Sketch, Geometry, Design, Settings, Solids, View, Navigation };

/// An entry of the Window menu, with the command that shows and hides its toolbar.
struct ToolbarToggle {
    ToolbarId toolbar;
    const char* text; ///< Untranslated.
    const char* command;
};

/// In the order of the Window menu.
extern const std::array<ToolbarToggle, 9> kToolbarToggles;

/// The main window's menus, actions and toolbars that are needed again after they are built.
/// Their Qt parents own them.
struct WindowControls {
    /// The menu bar's action for a command; it must have one.
    QVelmoAction* Action(const std::string& command) const { return actions.at(command); }

    std::map<std::string, QVelmoAction*> actions;

    FileMenu* fileMenu = nullptr;
    EditMenu* editMenu = nullptr;
    QMenu* settingsMenu = nullptr;
    QMenu* energyMenu = nullptr;
    QMenu* collaborationMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QMenu* infoMenu = nullptr;
    QMenu* selectMenu = nullptr;
    QMenu* measureMenu = nullptr;
    /// Built in every run; its entry in the menu bar shows only once its shortcut has shown it.
    QMenu* techPreviewMenu = nullptr;
    bool dotMenuShown = false;

    /// By `Velmo::ContextMenuAction` value.
    std::map<int, QVelmoAction*> contextActions;
    std::vector<QVelmoAction*> viewProjectionActions;

    // Actions that only toolbars show.
    QAction* perspective = nullptr;
    QAction* orthographic = nullptr;
    QAction* touchMode = nullptr;
    QAction* sendToArdel = nullptr;
    QAction* account = nullptr;

    std::map<ToolbarId, QToolBar*> toolbars;
    std::vector<QToolButton*> fileMenuButtons;
    std::vector<QToolButton*> viewTypeButtons;
    std::vector<QToolButton*> shareButtons;

    VelmoPopupToolbar* drawPopup = nullptr;
    VelmoPopupToolbar* solidsPopup = nullptr;
    VelmoPopupToolbar* advancedPopup = nullptr;
    VelmoPopupToolbar* groupPopup = nullptr;

    /// Touch mode switches the pre-selection highlight off; this is what it goes back to.
    bool highlightBeforeTouchMode = true;
};
