#include "ui/mainwindow/DeveloperMenus.h"

#include "core/app/DebugMode.h"
#include "core/commands/CommandNames.h"
#include "core/graphics/Graphics.h"
#include "core/materials/MaterialServer.h"
#include "core/materials/SampleMaterialsCache.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/panels/EditGeometry.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>

using namespace Velmo;
using namespace UICommand;

namespace {

constexpr const char* kShowTechPreviewKey = "ShowTechPreviewMenu";
constexpr int kTechPreviewNoticeTime = 10000;

ActionRows TechPreviewRows() {
    return {
        {TrNoop("&Show Camera Synchronization Option..."), TrNoop("Enable Camera Synchronization Option"),
         kShowCameraSyncOption, "", [] { return GetWindowSettings().cameraSynchronizationOption; }},
        {TrNoop("&Show Edit Geometry..."), TrNoop("Enable Edit Geometry"), kEditGeometry, "",
         [] { return EditGeometryEnabled; }},
    };
}

ActionRows DeveloperRows() {
    return {
        {TrNoop("Display mouse/grid status"), TrNoop("Display the mouse and grid status bar at the lower left corner"),
         kDisplayGridStatus, "", GetShowStatusBar},
        {TrNoop("&Update QT"), TrNoop("Update QT"), kUpdateQt},
        {TrNoop("&Validate the model"), TrNoop("Validate the current model"), kValidateModel},
        {TrNoop("Clean the model"), TrNoop("Clean the current model"), kCleanModel},
        {TrNoop("Split at nonmanifold geometry"), TrNoop("Split at nonmanifold geometry"), kSplitAtNonManifold},
        {TrNoop("Unnest the model"), TrNoop("Unnest the current model"), kUnnestModel},
        {TrNoop("Meshes to Objects"), TrNoop("Convert Meshes to Objects"), kConvertMeshes},
        {TrNoop("Objects to Meshes"), TrNoop("Convert Objects to Meshes"), kConvertToMeshes},
        {TrNoop("Toggle ID View"), TrNoop("Toggle ID View in the graphics window"), kShowRenderingIds},
        {TrNoop("&Launch JS Debugger"), TrNoop("Launch the Javascript Debugger"), kLaunchJSDebugger},
        {TrNoop("&Highlight all body children"), TrNoop("When highlighting a Body part, highlight all children."),
         kHighlightAllChildren, "", [] { return GetWindowSettings().highlightAllChildren; }},
        {TrNoop("Hide highlighted &faces"), TrNoop("When drawing the highlighting for a face, hide the original face."),
         kHideHighlightedFaces, "", [] { return GetWindowSettings().hideHighlightedFaces; }},
        {TrNoop("Reset Camera"), TrNoop("Reset Camera to the initial position"), kResetCamera},
        {TrNoop("Create Sample Materials cache from VMD files"), TrNoop("Create Sample Materials cache from VMD files"),
         kCopyMaterialsToSamples},
        {TrNoop("Create Material Server Database Files"), TrNoop("Create Material Server Database Files"),
         kCreateMaterialServerDB},
    };
}

void AddMaterialServerEntries(QMenu* menu) {
    menu->addAction(QTr("Clear Sample Materials cache"), [] { SampleMaterials::ClearMaterialsCacheDirectory(); });
    auto* environments = new QMenu(QTr("Material Server Environment"), menu);
    const char* labels[] = {TrNoop("Dev"), TrNoop("Staging"), TrNoop("Production"), TrNoop("localhost")};
    for (int environment = 0; environment < 4; ++environment) {
        QAction* action = environments->addAction(QTr(labels[environment]), [environment] {
            Materials::MaterialServer::SetEnvironment(environment);
            SampleMaterials::ClearMaterialsCacheDirectory();
        });
        action->setCheckable(true);
        QObject::connect(environments, &QMenu::aboutToShow, action, [action, environment] {
            action->setChecked(Materials::MaterialServer::GetEnvironment() == environment);
        });
    }
    menu->addMenu(environments);
}

void AddDebugModes(QMenu* menu, bool techPreview) {
    for (const auto& [mode, label] : DebugMode::GetAllModes(techPreview)) {
        QAction* action = menu->addAction(QString::fromStdString(label),
                                          [mode = mode] { DebugMode::SetMode(mode, !DebugMode::GetMode(mode)); });
        action->setCheckable(true);
        QObject::connect(menu, &QMenu::aboutToShow, action,
                         [action, mode = mode] { action->setChecked(DebugMode::GetMode(mode)); });
    }
}

/// Shows or hides the menu's entry in the menu bar and remembers which in the setting; answers whether it is shown.
bool ToggleHiddenMenu(QMenu* menu, const char* setting) {
    QAction* entry = menu->menuAction();
    entry->setVisible(!entry->isVisible());
    QSettings().setValue(setting, entry->isVisible());
    return entry->isVisible();
}

/// A menu whose entry the setting shows or hides at start, and whose keys hand it to `onKeys`.
QMenu* AddHiddenMenu(QtMainWindow& window, const QString& title, const char* keys, const char* setting,
                     std::function<void(QMenu*)> onKeys) {
    auto* menu = new QMenu(title, &window);
    window.menuBar()->addMenu(menu)->setVisible(QSettings().value(setting).toBool());
    auto* shortcut = new QShortcut(QKeySequence(keys), &window);
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, menu, [menu, onKeys = std::move(onKeys)] { onKeys(menu); });
    return menu;
}

void CreateDotMenu(QtMainWindow& window) {
    bool& dotMenuShown = window.GetControls().dotMenuShown;
    QMenu* menu =
        AddHiddenMenu(window, "&...", "Ctrl+Shift+Alt+D", kShowDotMenuKey, [&window, &dotMenuShown](QMenu* shown) {
            dotMenuShown = ToggleHiddenMenu(shown, kShowDotMenuKey);
            if (dotMenuShown)
                RegisterDeveloperCommands(window);
        });
    dotMenuShown = menu->menuAction()->isVisible();
    AddActions(menu, DeveloperRows());
    AddMaterialServerEntries(menu);
    AddDebugModes(menu, false);
}

} // namespace

void AddDeveloperMenus(QtMainWindow& window) {
    window.CreatePrototypeMenu();
    if (QSettings().value("DotMenuAccessKey").toString() == VELMO_DEVELOPER_ACCESS_CODE)
        CreateDotMenu(window);
}

void QtMainWindow::CreatePrototypeMenu() {
    QMenu* menu = AddHiddenMenu(*this, Tr("Tech Preview"), "Ctrl+Shift+Alt+P", kShowTechPreviewKey,
                                [this](QMenu*) { ToggleTechPreviewMenu(); });
    controls->techPreviewMenu = menu;
    AddActions(menu, TechPreviewRows());
    AddDebugModes(menu, true);
}

void QtMainWindow::ToggleTechPreviewMenu() {
    QMenu* menu = controls->techPreviewMenu;
    if (!menu || !menu->menuAction())
        return;
    if (ToggleHiddenMenu(menu, kShowTechPreviewKey))
        UI::ShowNotification(
            Tr("The Tech Preview menu provides access to features that are under consideration for a future release."),
            NotificationType::Information, kTechPreviewNoticeTime);
}

void QtMainWindow::CreateSampleMaterialsCache() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QTr("Select folder which contains the vmd files for the Sample Materials cache"), {},
        QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        SampleMaterials::CreateCacheFromVMDFiles(folder.toStdString());
}

void QtMainWindow::CreateMaterialServerDB() {
    SampleMaterials::CreateServerDB("");
}
