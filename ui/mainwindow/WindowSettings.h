#pragma once

#include <QString>

#include <string>

/// The theme style sheets among the resources.
inline constexpr const char* kLightTheme = ":/Themes/Default/default.qss";
inline constexpr const char* kDarkTheme = ":/Themes/Dark/dark.qss";
inline constexpr const char* kBlueTheme = ":/Themes/Blue/blue.qss";

/// Settings keys that the main window shares with other parts of the program.
inline constexpr const char* kShortcutsKey = "shortcuts_v18";
inline constexpr const char* kAnalyticsOptOutKey = "IsAnalyticsOptOut";
inline constexpr const char* kShowDotMenuKey = "ShowDotMenu";

/// What the main window remembers between runs, apart from its layout and theme.
struct WindowSettings {
    bool statusBarVisible = true;
    bool navigationBarsVisible = true;
    bool highlightAllChildren = false;
    bool hideHighlightedFaces = false;
    bool largeButtons = false;
    bool cameraSynchronizationOption = false;
    QString modelPath; ///< The file last opened, imported, saved or exported; file dialogs start there.
    /// Makes `path` the model path, unless it is a local copy of a cloud document in the temporary folder, which is
    /// gone by the time a dialog would start there.
    void RememberModelPath(const std::string& path);
    QString lastTexture;
    QString fileTypeFilter; ///< The filter last chosen in the open or import dialog.
    QString lastSessionLink;
};

/// Filled by `QtMainWindow::ReadSettings` and stored by `QtMainWindow::WriteSettings`.
WindowSettings& GetWindowSettings();

/// The path of the theme style sheet in use.
extern std::string CurrentThemeStyleSheet;

/// While set, confirmations are accepted unasked and message boxes are skipped. Scripted tests set it.
extern bool g_quietMode;
/// Where the window writes it when it closes; it is not read back at the start.
inline constexpr char kQuietModeKey[] = "QuietMode";
/// Of `WindowSettings::lastSessionLink`, which a join also stores at once.
inline constexpr char kLastSessionLinkKey[] = "CollabURI";

/// The style's icon height for toolbars, which large buttons scale from.
extern int DefaultToolbarIconHeight;
