/*
 * Holds the texts under which commands of the user interface are registered and looked up.
 * Commands.cpp pairs them with functions, and ShortcutSettings then finds a command by its text,
 * not by the identifier of the constant. Renaming a constant therefore touches only code, while
 * two constants with equal text would stand for one command. The prefix before a colon is plain
 * text and does not decide which group registers the command. Being inline, the constants can be
 * included by many source files and remain single definitions.
 */
#pragma once

/// The commands whose work the user interface does. Key bindings and scripts refer to these texts,
/// so they never change. The language table names the commands of the individual languages.
namespace UICommand {

// File
inline constexpr const char* kFileOpenLocally = "File: Open Locally...";
inline constexpr const char* kFileOpenFromDocs = "File: Open from Quorva Docs...";
inline constexpr const char* kFileSaveAsLocally = "File: Save As Locally...";
inline constexpr const char* kFileSaveToDocs = "File: Save to Quorva Docs...";
inline constexpr const char* kFileSaveAsToDocs = "File: Save As to Quorva Docs...";
inline constexpr const char* kFileViewFilesOnDocs = "File: View my files on Quorva Docs...";
inline constexpr const char* kFileImportLocally = "File: Import Locally...";
inline constexpr const char* kFileImportFromDocs = "File: Import from Quorva Docs...";
// Despite its prefix, this one is registered with the developer commands, so it is absent while
// those are not registered.
inline constexpr const char* kFileImportObjectCloud = "File: Import Object (cloud)...";
inline constexpr const char* kFileExportLocally = "File: Export Locally...";
inline constexpr const char* kFileExportToDocs = "File: Export to Quorva Docs...";

// Edit and preferences
inline constexpr const char* kPreferences = "Edit: Preferences...";
inline constexpr const char* kPreferencesAutoSave = "Edit: Preferences: AutoSave...";
inline constexpr const char* kPreferencesContentLibrary = "Edit: Preferences: Content Library...";
inline constexpr const char* kPreferencesKinetra = "Edit: Preferences: Kinetra...";
inline constexpr const char* kPreferencesShortcuts = "Edit: Preferences: Shortcuts...";
inline constexpr const char* kPreferencesUnits = "Edit: Preferences: Units + Precision...";
// Works as a switch: each run inverts EditGeometryEnabled and rebuilds the properties panels of
// the window.
inline constexpr const char* kEditGeometry = "Edit: Geometry...";

// Help
inline constexpr const char* kHelpAbout = "Help: About Velmo...";
// Runs the same function as kHelpAbout; the two texts stay separate so that a reference to either
// one resolves.
inline constexpr const char* kHelpInformation = "Help: Information...";
inline constexpr const char* kHelpWhatsNew = "Help: What's New...";
inline constexpr const char* kHelpSite = "Help: Velmo Help...";
inline constexpr const char* kHelpForums = "Help: Velmo Forums...";
inline constexpr const char* kHelpBlog = "Help: Velmo Blog...";

// Window
inline constexpr const char* kWindowMainMenu = "Window: Main Menu";
inline constexpr const char* kWindowStatusBar = "Window: Status Bar";
inline constexpr const char* kWindowStandardToolbar = "Window: Standard Toolbar";
inline constexpr const char* kWindowFileToolbar = "Window: File Toolbar";
inline constexpr const char* kWindowSketchToolbar = "Window: Sketch Toolbar";
// Here and in the next constant the identifier and the text use different words (Geometry and
// Operations, Solids and Primitives). Bindings and scripts match the text, so search for that when
// tracing one.
inline constexpr const char* kWindowGeometryToolbar = "Window: Operations Toolbar";
inline constexpr const char* kWindowSolidsToolbar = "Window: Primitives Toolbar";
inline constexpr const char* kWindowDesignToolbar = "Window: Design Toolbar";
inline constexpr const char* kWindowSettingsToolbar = "Window: Settings Toolbar";
inline constexpr const char* kWindowViewToolbar = "Window: View Toolbar";
inline constexpr const char* kWindowNavigationToolbar = "Window: Navigation Toolbar";
// One command serves all the bars in the navigation list of the overlay state, unlike a toolbar
// toggle, which names a single toolbar.
inline constexpr const char* kWindowFloatingNavigation = "Window: Floating Navigation Toolbar";
inline constexpr const char* kLargeToolbarButtons = "Settings: Large Toolbar Buttons";

// View and display
inline constexpr const char* kThemeLight = "View: Theme: Light";
inline constexpr const char* kThemeDark = "View: Theme: Dark";
inline constexpr const char* kThemeBlue = "View: Theme: Blue";
inline constexpr const char* kDisplayGroupBoxes = "Display: Group Bounding Boxes";
inline constexpr const char* kDisplaySunEditor = "Display: Sun Editor";
// The prefix does not restrict this command: it is registered with the ordinary display commands,
// whatever the developer setting says.
inline constexpr const char* kDisplayGridStatus = "Prototype: Display mouse/grid status";

// Collaboration and energy analysis
inline constexpr const char* kCollaborationStart = "Collaboration: Start Session";
inline constexpr const char* kCollaborationJoin = "Collaboration: Join Session";
inline constexpr const char* kCollaborationInvite = "Collaboration: Invite to Session";
inline constexpr const char* kEnergyGenerate = "Energy Analysis: Generate Lucen";
inline constexpr const char* kEnergyView = "Energy Analysis: View Lucen";
inline constexpr const char* kEnergyCancel = "Energy Analysis: Cancel Lucen";

// Tools and model
inline constexpr const char* kTouchMode = "Tools: Enable Touch Mode";
inline constexpr const char* kRunScriptFromEditor = "Tools: Run Script from Editor";
inline constexpr const char* kStopScriptFromEditor = "Tools: Stop Script from Editor";
inline constexpr const char* kJournalingStartStop = "Journaling start/stop";
inline constexpr const char* kValidateModel = "Validate Model";
inline constexpr const char* kCleanModel = "Clean Model";
inline constexpr const char* kSplitAtNonManifold = "Split at nonmanifold geometry";
// Shows or hides the menu action for camera synchronization and saves that choice. Turning the
// synchronization itself on or off is a separate command, kCameraSyncWithArdel.
inline constexpr const char* kShowCameraSyncOption = "Ardel: Show Option ...";

// Developer
inline constexpr const char* kLaunchJSDebugger = "Dot: Launch JS Debugger";
inline constexpr const char* kHideHighlightedFaces = "Dot: Hide highlighted faces";
inline constexpr const char* kHighlightAllChildren = "Dot: Highlight all body children";
inline constexpr const char* kResetCamera = "Dot: Reset Camera";
inline constexpr const char* kRunAllTests = "Dot: Run all tests";
inline constexpr const char* kRunDirectoryOfTests = "Dot: Run directory of tests";
inline constexpr const char* kRunSingleTest = "Dot: Run single test";
inline constexpr const char* kUnnestModel = "Dot: Unnest the model";
inline constexpr const char* kShowRenderingIds = "Dot: See rendering IDs (debugging)";
inline constexpr const char* kUpdateQt = "Dot: Update QT";
inline constexpr const char* kSuspendRendering = "Dot: Toggle Suspend Glint Rendering";
inline constexpr const char* kCreateMaterialServerDB = "Dot: Create Material Server DB Files";
inline constexpr const char* kCopyMaterialsToSamples = "Dot: Copy Sketch Materials to Samples";

} // namespace UICommand
