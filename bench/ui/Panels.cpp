#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/selection/Selection.h"
#include "gryph/model/Transaction.h"
#include "testing/Massing.h"
#include "ui/common/Theme.h"
#include "ui/contentlibrary/ContentLibraryWidget.h"
#include "ui/mainwindow/WindowSettings.h"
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

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>

namespace {

using Gryph::Transf3d;

constexpr int kGridSide = 100;

/// Houses of three storeys, each assigned to the levels.
Gryph::GroupInstancePaths BuildTown() {
    Gryph::GroupInstancePaths houses{Massing::Group(Massing::Box({0, 0, 0}, {10, 10, 30}))};
    Gryph::Transaction transaction;
    for (int i = 1; i < kGridSide * kGridSide; ++i)
        houses.push_back(
            Massing::Place(houses.front(), Transf3d::translation({20.0 * (i % kGridSide), 20.0 * (i / kGridSide), 0})));
    transaction.Commit();
    Velmo::Levels::SetLevelsToObjects(Massing::Storeys(3), houses);
    return houses;
}

/// Each in view at once, and without a 3D view, whose drawing has a budget of its own.
template <class... Panel>
void AddDocks(QMainWindow& window) {
    const auto add = [&](QDockWidget* dock, auto make) {
        dock->setWidget(make(dock));
        window.addDockWidget(Qt::TopDockWidgetArea, dock);
    };
    (add(new QDockWidget(&window), [](QWidget* dock) { return new Panel(dock); }), ...);
}

void UpdatePanels() {
    Velmo::HandleTimerTick(0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MoveOneOfTenThousandInstances(benchmark::State& state) {
    Velmo::Initialize("");
    {
        Velmo::Theme::Apply(kLightTheme);
        const Massing::Path house = BuildTown().back();
        QMainWindow window; // With every panel that the window has.
        AddDocks<PropertiesPanel, MaterialWidget, LayerWidget, LevelWidget, ScenesWidget, VisualStylesPanel,
                 KinetraWidget, ContentLibraryWidget, InstanceTree, UndoRedoWidget, ModelTree>(window);
        window.resize(1800, 800);
        window.show();
        Velmo::Selection::SetSelections({house});
        UpdatePanels();

        for (auto _ : state) {
            Gryph::Require(Gryph::APITransformObjects(house.GetFinalHistoryID(), {house.GetFinalObjectID()},
                                                      Transf3d::translation({1, 0, 0})));
            UpdatePanels();
        }
    }
    Velmo::Terminate();
    SetTimeBudget(state, 50);
}

} // namespace

BENCHMARK(MoveOneOfTenThousandInstances)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
