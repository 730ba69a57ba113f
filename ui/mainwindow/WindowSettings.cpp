#include "ui/mainwindow/WindowSettings.h"

#include "core/app/Settings.h"
#include "core/app/Version.h"
#include "core/commands/ShortcutSettings.h"
#include "core/system/FileSystem.h"
#include "gryph/Json.h"
#include "ui/app/Language.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowControls.h"

#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

using namespace Velmo;

bool g_quietMode = false;

namespace {

constexpr const char* kGeometryKey = "geometry";
constexpr const char* kStateKey = "state";
constexpr const char* kThemeKey = "ThemeStyleSheet";
constexpr const char* kContentLibraryDirsKey = "contentLibraryDirs";
constexpr const char* kKinetraFileDirsKey = "KinetraFileDirs";

constexpr std::pair<const char*, bool WindowSettings::*> kFlags[] = {
    {"StatusBarVisible", &WindowSettings::statusBarVisible},
    {"NavToolBarVisible", &WindowSettings::navigationBarsVisible},
    {"HighlightAllChildren", &WindowSettings::highlightAllChildren},
    {"HideHighlightedFaces", &WindowSettings::hideHighlightedFaces},
    {"LargeButtons", &WindowSettings::largeButtons},
    {"CameraSynchronizationOption", &WindowSettings::cameraSynchronizationOption},
};

constexpr std::pair<const char*, QString WindowSettings::*> kTexts[] = {
    {"CurrModelDir", &WindowSettings::modelPath},
    {"LastTexture", &WindowSettings::lastTexture},
    {"FileType", &WindowSettings::fileTypeFilter},
    {kLastSessionLinkKey, &WindowSettings::lastSessionLink},
};

/// Empty unless the value is a JSON array of texts.
std::vector<std::string> ReadFolders(const char* key) {
    const json folders = json::parse(QSettings().value(key).toString().toStdString(), nullptr, false);
    if (!folders.is_array() || !std::ranges::all_of(folders, &json::is_string))
        return {};
    return folders.get<std::vector<std::string>>();
}

void WriteFolders(const char* key, const std::vector<std::string>& folders) {
    QSettings().setValue(key,
                         QString::fromStdString(json(folders).dump(-1, ' ', false, json::error_handler_t::replace)));
}

} // namespace

void WindowSettings::RememberModelPath(const std::string& path) {
    if (!path.starts_with(FileSystem::GetTemporaryFolder(false)))
        modelPath = QString::fromStdString(path);
}

WindowSettings& GetWindowSettings() {
    static WindowSettings settings;
    return settings;
}

void QtMainWindow::ReadSettings() {
    const QSettings store;
    WindowSettings& settings = GetWindowSettings() = {};
    for (const auto& [key, flag] : kFlags)
        settings.*flag = store.value(key, settings.*flag).toBool();
    for (const auto& [key, text] : kTexts)
        settings.*text = store.value(key).toString();
    CurrentThemeStyleSheet = store.value(kThemeKey, kLightTheme).toString().toStdString();
}

void QtMainWindow::WriteSettings() {
    QSettings store;
    store.setValue(kGeometryKey, saveGeometry());
    store.setValue(kStateKey, saveState());
    for (const auto& [key, flag] : kFlags)
        store.setValue(key, GetWindowSettings().*flag);
    for (const auto& [key, text] : kTexts)
        store.setValue(key, GetWindowSettings().*text);
    store.setValue(kQuietModeKey, g_quietMode);
    store.setValue(kThemeKey, QString::fromStdString(CurrentThemeStyleSheet));
    store.setValue(kLanguageSetting, QString::fromStdString(Getbcp47NameCode()));
}

void QtMainWindow::RestoreWidgetLayout(bool maximize) {
    const QSettings store;
    if (store.contains(kGeometryKey) && store.contains(kStateKey)) {
        const bool geometryRestored = restoreGeometry(store.value(kGeometryKey).toByteArray());
        if (restoreState(store.value(kStateKey).toByteArray()) && geometryRestored)
            return;
    }

    if (maximize)
        setWindowState(Qt::WindowMaximized);
    menuBar()->show();
    statusBar()->show();
    for (QWidget* bar : overlays->navigationBars)
        bar->show();
    for (const auto& [id, toolbar] : controls->toolbars)
        toolbar->setVisible(id == ToolbarId::Standard);
    SetDefaultPanelWidth();
}

void QtMainWindow::ResetWindowLayout() {
    QSettings store;
    store.remove(kGeometryKey);
    store.remove(kStateKey);
    GetWindowSettings().statusBarVisible = true;
    GetWindowSettings().navigationBarsVisible = true;
    RestoreWidgetLayout(false);
}

void QtMainWindow::LoadShortcuts(bool replaceCustom) {
    QSettings store;
    const std::string defaults = FileSystem::GetFullPathFromPathInAssetsFolder("default.vsf");
    const std::string custom = store.value(kShortcutsKey).toString().toStdString();
    if (replaceCustom || custom.empty() || !ShortcutSettings::RestoreShortcutsFromJSON(custom, false)) {
        ShortcutSettings::RestoreShortcuts(defaults, false);
        return;
    }

    // A new version may have new commands, whose default keys join the user's own once.
    const QString uncheckedKey = "CheckedShortcuts" + QString::fromStdString(GetVersion().text);
    if (store.value(uncheckedKey, true).toBool()) {
        ShortcutSettings::RestoreShortcuts(defaults, true);
        store.setValue(uncheckedKey, false);
        store.setValue(kShortcutsKey, QString::fromStdString(ShortcutSettings::GetShortcutsJSON()));
    }
}

std::vector<std::string> QtMainWindow::GetContentLibraryDirs() {
    return ReadFolders(kContentLibraryDirsKey);
}

void QtMainWindow::SetContentLibraryDirs(const std::vector<std::string>& folders) {
    WriteFolders(kContentLibraryDirsKey, folders);
}

std::vector<std::string> QtMainWindow::GetKinetraFileDirs() {
    return ReadFolders(kKinetraFileDirsKey);
}

void QtMainWindow::SetKinetraFileDirs(const std::vector<std::string>& folders) {
    WriteFolders(kKinetraFileDirsKey, folders);
}
