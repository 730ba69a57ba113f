/*
 * Connects command names to the functions that carry them out. Each group function builds a table
 * of rows, a name with a callable, and Register passes the rows to ShortcutSettings; nothing in a
 * callable runs until its command is invoked. RegisterShortcutCommands is the entry point for the
 * window and adds the developer group only when a setting asks for it. Most callables keep a raw
 * pointer to the window, and one also keeps a reference to its overlay state, so both must exist
 * for as long as the commands can run.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Settings.h"
#include "core/commands/CommandNames.h"
#include "core/commands/ShortcutSettings.h"
#include "core/graphics/Graphics.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "ui/app/Language.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/DeveloperMenus.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/WebPages.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/panels/EditGeometry.h"
#include "ui/panels/properties/PropertiesPanel.h"
#include "ui/preferences/PreferencesDialog.h"
#include "ui/scripting/ScriptEditor.h"
#include "ui/view/QtGlintGLView.h"

#include <QSettings>
#include <QToolBar>

using namespace Velmo;
using namespace UICommand;

namespace {

/// A row without a function is a command that this build lacks.
using CommandRows = std::vector<ShortcutSettings::ShortcutCommand>;

// Changes the caller's variable and returns the new value, so a switch can be flipped and passed
// on in one expression: a flag that is false becomes true, and true is what the receiving call
// gets.
bool Invert(bool& flag) {
    return flag = !flag;
}

CommandRows FileCommands(QtMainWindow* window) {
    return {
        {kFileOpenLocally, [window] { window->Open(); }},
        {kFileSaveAsLocally, [window] { window->SaveAs(); }},
        {kFileImportLocally, [window] { window->ImportLocally(); }},
        {kFileExportLocally, [window] { window->ExportLocally({}); }},
        {kFileOpenFromDocs, [window] { window->OpenFromDepotraDocs(); }},
        {kFileSaveToDocs, [window] { window->SaveToDepotraDocs(); }},
        {kFileSaveAsToDocs, [window] { window->SaveAsToDepotraDocs(); }},
        {kFileImportFromDocs, [window] { window->ImportFromDepotra(); }},
        {kFileExportToDocs, [window] { window->ExportToDepotraDocs(); }},
        {kFileViewFilesOnDocs, [window] { window->ViewFilesOnDepotraDocs(); }},
    };
}

// Besides plain forwards to the window, this table holds the few commands that need several steps,
// where the order of the steps matters.
CommandRows ModellingCommands(QtMainWindow* window) {
    return {
        {kEditCut, [window] { window->Cut(); }},
        {kEditCopy, [window] { window->Copy(); }},
        {kEditPaste, [window] { window->Paste(); }},
        {kEditPasteInPlace, [window] { window->PasteInPlace(); }},
        {kToolsArray, [window] { window->Array(); }},
        {kToolsOffsetBody, [window] { window->OffsetBodyObjects(); }},
        {kToolsShellBodyOrFaces, [window] { window->ShellBodyOrFacesObjects(); }},
        {kToolsBlendFaceOrEdges, [window] { window->BlendFaceOrEdgesObjects(); }},
        {kEditGeometry,
         [window] {
             // The flag changes before the panels rebuild, so that anything reading it during the
             // rebuild sees the new state. The search below covers nested children too, because
             // findChildren is recursive by default.
             Invert(EditGeometryEnabled);
             // The panel has no meta-object of its own, so findChildren would not tell it from other widgets.
             for (QWidget* widget : window->findChildren<QWidget*>())
                 if (auto* panel = dynamic_cast<PropertiesPanel*>(widget))
                     panel->Rebuild();
         }},
        {kTouchMode, [window] { window->ToggleTouchEnabled(); }},
        {kValidateModel, [window] { window->ValidateModel(); }},
        {kCleanModel, [window] { window->CleanModel(); }},
        {kSplitAtNonManifold, [window] { window->SplitAtNonManifold(); }},
        {kToolsEditTextures, [window] { window->DebugSetUVAttrs(); }},
        {kRunScriptFromEditor,
         [window] {
             // Must come first: the editor is created together with the script windows, and the
             // next line uses it without a null check. Once the windows exist, the call returns at
             // once.
             window->CreateScriptWindows();
             window->GetScriptEditor()->RunScript();
         }},
        {kStopScriptFromEditor,
         [window] {
             // Stopping never creates the script windows. Without an editor there is no script of
             // its to stop, and the command does nothing.
             if (ScriptEditor* editor = window->GetScriptEditor())
                 editor->StopScript();
         }},
        {kJournalingStartStop, [window] { window->DebugJournalingStartStop(); }},
    };
}

// The local helper returns a callable for one page. For example, open(PreferencesDialog::AutoSave)
// yields a function that emits EditPreferencesSignal with AutoSave. The window pointer and the
// page are copied into that function, so it stays valid after the helper has gone out of scope.
CommandRows PreferenceCommands(QtMainWindow* window) {
    const auto open = [window](PreferencesDialog::PrefsWidgetID page) {
        return [window, page] { emit window->EditPreferencesSignal(page); };
    };
    return {
        {kPreferences, open(PreferencesDialog::LastShown)},
        {kPreferencesAutoSave, open(PreferencesDialog::AutoSave)},
        {kPreferencesContentLibrary, open(PreferencesDialog::ContentLibrary)},
        {kPreferencesKinetra, open(PreferencesDialog::Kinetra)},
        {kPreferencesShortcuts, open(PreferencesDialog::Shortcuts)},
        {kPreferencesUnits, open(PreferencesDialog::UnitsAndPrecision)},
    };
}

// Yields one row for the system language plus one for each entry of GetLanguages, so three
// languages give four rows and an empty list still leaves the system choice.
CommandRows LanguageCommands() {
    CommandRows commands = {{kSystemLanguageCommand, [] { SetApplicationLanguage(kSystemLanguageCommand); }}};
    // Each callable captures its own copy of the language entry, not the loop's reference, and so
    // does not depend on the list after registration.
    for (const LanguageInfo& language : GetLanguages())
        commands.emplace_back(language.commandName, [language] { SetApplicationLanguage(language.commandName); });
    return commands;
}

CommandRows HelpCommands(QtMainWindow* window) {
    return {
        {kHelpAbout, [window] { window->ShowAbout(); }},
        {kHelpInformation, [window] { window->ShowAbout(); }},
        {kHelpWhatsNew, [window] { window->ShowWhatsNew(); }},
        {kHelpSite, [] { OpenServicePage(Services::Service::OnlineHelp, "/"); }},
        {kHelpForums, [] { OpenServicePage(Services::Service::Website, "/forum"); }},
        {kHelpBlog, [] { OpenServicePage(Services::Service::Website, "/blog/"); }},
    };
}

// The overlay state is captured by reference and its list of bars is read when the command runs.
// Bars added after registration are therefore included, but the object itself must not be
// destroyed or replaced while the command is registered.
CommandRows WindowCommands(QtMainWindow* window, const OverlayState& overlays) {
    CommandRows commands = {
        {kWindowMainMenu, [window] { window->ShowHideMainMenuBar(); }},
        {kWindowStatusBar, [window] { window->ShowHideStatusBar(); }},
        {kWindowFloatingNavigation,
         [window, &overlays] {
             for (QWidget* bar : overlays.navigationBars)
                 window->ShowHideToolBar(bar, &GetWindowSettings().navigationBarsVisible);
         }},
        {kLargeToolbarButtons, [window] { window->ToggleLargeButtons(); }},
        {kThemeLight, [window] { window->SetThemeStyleSheet(kLightTheme); }},
        {kThemeDark, [window] { window->SetThemeStyleSheet(kDarkTheme); }},
        {kThemeBlue, [window] { window->SetThemeStyleSheet(kBlueTheme); }},
    };
    // The toggle is copied into the callable, and the toolbar is looked up only on invocation, so
    // registration does not need the toolbars to exist yet.
    for (const ToolbarToggle& toggle : kToolbarToggles)
        commands.emplace_back(toggle.command, [window, toggle] {
            window->ShowHideToolBar(window->GetControls().toolbars.at(toggle.toolbar));
        });
    return commands;
}

// Flips the setting first and then reads it back, so the branch acts on the new state: hidden
// becomes shown and the bar is created, shown becomes hidden and it is destroyed.
void ToggleGridStatus(QtGlintGLView* view) {
    SetShowStatusBar(!GetShowStatusBar());
    if (GetShowStatusBar()) {
        view->CreateStatusBar();
        // Sent after the bar is created, so that a listener set up with the bar receives it; in
        // the opposite order it would miss the broadcast.
        kGridScaleChanged.Broadcast();
    } else {
        view->DestroyStatusBar();
    }
}

// The switches here read the current state at the moment of invocation and set its opposite, so
// they stay right even if other code changed that state in between.
CommandRows DisplayCommands(QtMainWindow* window) {
    return {
        {kDisplayGroupBoxes,
         [] { VisualStyles::SetAlwaysDrawInstanceBoxes(!VisualStyles::GetAlwaysDrawInstanceBoxes()); }},
        {kDisplayGridStatus, [window] { ToggleGridStatus(window->GetView()); }},
        {kDisplaySunEditor, [] { SunAndLocation::SetSunEditorEnabled(!SunAndLocation::GetSunEditorEnabled()); }},
        {kToolsLocation, [window] { window->Location(); }},
        {Analysis::Solar::kToggleAnalysis, [window] { window->ToggleSolarAnalysis(); }},
    };
}

CommandRows ServiceCommands(QtMainWindow* window) {
    return {
        {kCollaborationStart, [window] { window->StartStopSharing(); }},
        {kCollaborationJoin, [window] { window->JoinSharing(); }},
        {kCollaborationInvite, [window] { window->InviteSharing(); }},

        {kEnergyGenerate, [window] { window->RunEnergyAnalysisWithSignIn(); }},
        {kEnergyView, [window] { window->OpenEnergyDashboardWithSignIn(); }},
        {kEnergyCancel, [window] { window->ResetEnergyDashboardWithSignIn(); }},

        {kSendToArdel, [window] { window->SendToArdel(); }},
        {kCameraSyncWithArdel, [] { SetCameraSyncEnabled(!GetCameraSyncEnabled()); }},
        {kShowCameraSyncOption,
         [window] {
             // The flag is inverted before the settings are written, so the saved value is the one
             // the action now shows.
             window->SetCameraSyncActionVisible(Invert(GetWindowSettings().cameraSynchronizationOption));
             window->WriteSettings();
         }},
    };
}

// Two switches keep their state in the window settings and hand Graphics the value after the flip.
// The view is fetched when the command runs, not when the table is built.
CommandRows DeveloperCommands(QtMainWindow* window) {
    return {
        {kHideHighlightedFaces,
         [] { Graphics::HideHighlightedFaces(Invert(GetWindowSettings().hideHighlightedFaces)); }},
        {kHighlightAllChildren,
         [] { Graphics::HighlightAllChildren(Invert(GetWindowSettings().highlightAllChildren)); }},
        {kResetCamera, [] { Graphics::ResetCamera(); }},
        {kShowRenderingIds, [] { Graphics::DebugSetShowIds(!Graphics::DebugGetShowIds()); }},
        {kSuspendRendering, [window] { Invert(window->GetView()->renderingSuspended); }},
        {kUnnestModel, [window] { window->DebugUnnestModel(); }},
        {kUpdateQt, [window] { window->DebugUpdateQT(); }},
        {kLaunchJSDebugger, [window] { window->LaunchJSDebugger(); }},
        {kRunAllTests, [window] { window->RunAllTests(); }},
        {kRunDirectoryOfTests, [window] { window->RunDirectoryOfTests(); }},
        {kRunSingleTest, [window] { window->RunSingleTest(); }},
        {kFileImportObjectCloud, [window] { window->ImportModelCloud(); }},
        {kCreateMaterialServerDB, [window] { window->CreateMaterialServerDB(); }},
        {kCopyMaterialsToSamples, [window] { window->CreateSampleMaterialsCache(); }},
    };
}

// A row with an empty callable is a claim that the command is already registered elsewhere. If it
// is not, qFatal ends the program, so a wrong name shows up at start-up and not when a user
// presses a key. Owners of such commands must therefore register before this runs.
void Register(CommandRows commands) {
    for (ShortcutSettings::ShortcutCommand& command : commands) {
        // A row without an action names a command that its owner registers, such as a tool.
        if (!command.action && !ShortcutSettings::CommandForShortcutExists(command.name))
            qFatal("The command %s has no action.", command.name.c_str());
        // Rows with an empty callable stop here, so they do not overwrite the owner's registration
        // with an action that does nothing.
        if (command.action)
            ShortcutSettings::RegisterShortcut(command);
    }
}

} // namespace

// Needs the overlay state to exist already, because it is dereferenced here. An absent developer
// setting reads as false, which leaves that group out.
void QtMainWindow::RegisterShortcutCommands() {
    Register(FileCommands(this));
    Register(ModellingCommands(this));
    Register(PreferenceCommands(this));
    Register(LanguageCommands());
    Register(HelpCommands(this));
    Register(WindowCommands(this, *overlays));
    Register(DisplayCommands(this));
    Register(ServiceCommands(this));
    if (QSettings().value(kShowDotMenuKey).toBool())
        RegisterDeveloperCommands(*this);
}

// Can be called again, or after start-up: names that are already known are filtered out first. If
// all 14 developer rows are registered, the remaining list is empty and Register has nothing to
// do.
void RegisterDeveloperCommands(QtMainWindow& window) {
    CommandRows missing;
    // The temporary table lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (ShortcutSettings::ShortcutCommand& command : DeveloperCommands(&window))
        if (!ShortcutSettings::CommandForShortcutExists(command.name))
            missing.push_back(std::move(command));
    Register(std::move(missing));
}
