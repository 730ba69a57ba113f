#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "ui/cloudservices/RenderPanel.h"
#include "ui/common/UIStyle.h"
#include "ui/contentlibrary/ContentLibraryWidget.h"
#include "ui/mainwindow/DockState.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/materials/MaterialWidget.h"
#include "ui/panels/groups/InstanceTree.h"
#include "ui/panels/layers/LayerWidget.h"
#include "ui/panels/levels/LevelWidget.h"
#include "ui/panels/modeltree/ModelTree.h"
#include "ui/panels/properties/PropertiesPanel.h"
#include "ui/panels/undo/UndoRedoWidget.h"
#include "ui/scenes/ScenesWidget.h"
#include "ui/view/VisualStylesPanel.h"
#include "ui/visualprogramming/KinetraWidget.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>

#include <ranges>

namespace {

constexpr const char* kPropertiesDock = "PropertyDock";
constexpr const char* kRenderDock = "RenderDock";
constexpr int kRestyleDelay = 300; // milliseconds

// In pixels at the standard resolution.
constexpr float kStandardDpi = 96;
constexpr int kTabIconSize = 25;
constexpr int kLetteredIconSize = 50;
constexpr int kLetteredIconFontSize = 18;

struct PanelRow {
    QString title;
    const char* objectName; ///< Saved layouts know the dock by it.
    QWidget* (*create)(QWidget* dock);
    Qt::DockWidgetArea area = Qt::RightDockWidgetArea; ///< Only those on the right start out shown,
    bool startsShown = true;                           ///< and of those only the ones that say so.
};

template <class Panel>
QWidget* Make(QWidget* dock) {
    return new Panel(dock);
}

template <class Panel>
QWidget* MakeScrolling(QWidget* dock) {
    auto* area = new QScrollArea(dock);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(new Panel(area));
    return area;
}

/// In tab order: Properties, Materials, Layers, Levels, Scenes, Visual Styles, Kinetra, Content Library, Groups Tree,
/// Undo Manager, and Render once the Window menu shows it; then Model Tree on the left. Script Editor and Script
/// Output follow at the bottom.
std::vector<PanelRow> PanelRows() {
    return {
        {UIStyle::PropertiesTitle(), kPropertiesDock, MakeScrolling<PropertiesPanel>},
        {UIStyle::MaterialsTitle(), "MaterialDock", Make<MaterialWidget>},
        {UIStyle::LayersTitle(), "LayerDock", Make<LayerWidget>},
        {UIStyle::LevelsTitle(), "LevelDock", Make<LevelWidget>},
        {UIStyle::ScenesTitle(), "ScenesDock", Make<ScenesWidget>},
        {UIStyle::VisualStylesTitle(), "visual styles dock", Make<VisualStylesPanel>},
        {UIStyle::KinetraTitle(), "KinetraWidget", Make<KinetraWidget>},
        {UIStyle::ContentLibraryTitle(), "ContentLibrary", Make<ContentLibraryWidget>},
        {UIStyle::GroupsTreeTitle(), "groups tree dock", Make<InstanceTree>},
        {UIStyle::UndoManagerTitle(), "undo management dock", Make<UndoRedoWidget>},
        {UIStyle::RenderTitle(), kRenderDock, Make<RenderPanel>, Qt::RightDockWidgetArea, false},
        {Tr("Model Tree"), "model tree dock", Make<ModelTree>, Qt::LeftDockWidgetArea},
    };
}

/// The angle that stands an icon upright on a vertical tab. The desktop's own style turns vertical tabs here too.
float IconAngle(QTabBar::Shape shape) {
    switch (shape) {
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast: return -90;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest: return 90;
    default: return 0;
    }
}

} // namespace

void QtMainWindow::CreatePanels() {
    docks->iconTimer.setSingleShot(true);
    connect(&docks->iconTimer, &QTimer::timeout, this, &QtMainWindow::ApplyDockTabStyle);
    UIStyle::InitDockTitles();
    UIStyle::SetDockTabIconReadyHandler([window = QPointer(this)] {
        if (window)
            window->RequestSetDockIcons();
    });

    for (const PanelRow& row : PanelRows()) {
        auto* dock = new QDockWidget(row.title, this);
        dock->setObjectName(row.objectName);
        dock->setWidget(row.create(dock));
        AddDock(row.area, dock, true);
        if (row.area != Qt::RightDockWidgetArea || !row.startsShown)
            dock->hide();
    }
    // The panel has no meta-object of its own, so it is found through its dock.
    if (auto* dock = findChild<QDockWidget*>(kRenderDock))
        if (auto* render = dynamic_cast<RenderPanel*>(dock->widget()))
            connect(render->GetRenderAction(), &QAction::triggered, this, &QtMainWindow::StartCloudRender);
    CreateScriptWindows();
    ShowPropertiesDock();
}

void QtMainWindow::AddDock(Qt::DockWidgetArea area, QDockWidget* dock, bool tabify) {
    addDockWidget(area, dock);
    for (const DockState::Entry& earlier : std::views::reverse(docks->entries)) {
        if (tabify && earlier.dock && earlier.area == area && dockWidgetArea(earlier.dock) == area) {
            tabifyDockWidget(earlier.dock, dock);
            break;
        }
    }
    docks->entries.push_back({dock, area, true});

    const auto restyle = [this] { RequestSetDockIcons(); };
    connect(dock, &QDockWidget::dockLocationChanged, &docks->iconTimer, restyle);
    connect(dock, &QDockWidget::topLevelChanged, &docks->iconTimer, restyle);
    connect(dock->toggleViewAction(), &QAction::toggled, &docks->iconTimer, restyle);
    // A panel that the user asks for comes to the front of its tabs.
    connect(dock->toggleViewAction(), &QAction::triggered, dock, [this, dock](bool shown) {
        if (shown)
            RequestSetDockIcons(dock);
    });
    AddKeepOpenAction(controls->windowMenu, dock->toggleViewAction());
}

void QtMainWindow::ShowPropertiesDock() {
    if (auto* dock = findChild<QDockWidget*>(kPropertiesDock)) {
        dock->show();
        dock->raise();
    }
}

void QtMainWindow::SetDefaultPanelWidth() {
    // The panels start as wide as the library panels and leave the rest of the window to the view.
    if (auto* dock = findChild<QDockWidget*>(kPropertiesDock))
        resizeDocks({dock}, {UIStyle::DefaultPanelWidth()}, Qt::Horizontal);
}

void QtMainWindow::RequestSetDockIcons(QDockWidget* dock) {
    if (dock)
        docks->dockToRaise = dock;
    docks->iconTimer.start(kRestyleDelay);
}

void QtMainWindow::ApplyDockTabStyle() {
    const float scale = logicalDpiX() / kStandardDpi;
    const int iconSize = static_cast<int>(scale * kTabIconSize);
    UIStyle::SetTabIconColors(
        {kLetteredIconSize, static_cast<int>(1 / scale * kLetteredIconFontSize), Qt::transparent});

    for (QTabBar* bar : findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->objectName().isEmpty()) {
            // The theme has a rule for this name, but has already styled the bar without it.
            bar->setObjectName("DockTab");
            bar->setStyleSheet("/**/");
        }
        bar->setIconSize({iconSize, iconSize});
        for (int tab = 0; tab < bar->count(); ++tab) {
            bar->setTabToolTip(tab, bar->tabText(tab));
            bar->setTabIcon(tab, UIStyle::GetDockTabIcon(bar->tabText(tab), IconAngle(bar->shape())));
        }
    }
    if (QDockWidget* dock = std::exchange(docks->dockToRaise, nullptr))
        dock->raise();
}

void QtMainWindow::TrackPanelUsage(const std::string& dockTitle) {
    static const std::map<std::string, Velmo::Statistics::UITrackingTypes> events = {
        {"Properties", 3}, {"Materials", 2}, {"Layers", 38},      {"Scenes", 39},       {"Visual Styles", 60},
        {"Levels", 4},     {"Kinetra", 59},  {"Groups Tree", 61}, {"Undo Manager", 62}, {"Content Library", 29},
    };
    if (std::exchange(docks->panelLastEntered, dockTitle) == dockTitle)
        return;
    if (const auto event = events.find(dockTitle); event != events.end())
        Velmo::Statistics::Log(event->second);
}
