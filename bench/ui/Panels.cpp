#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/document/Model.h"
#include "core/selection/Selection.h"
#include "gryph/model/Model.h"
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
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <stdexcept>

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

constexpr int kManyBoxes = 100'000;
constexpr int kBoxesInARow = 317;

QTreeWidgetItem* SketchRow(const QTreeWidget& tree) {
    for (int row = 0; row < tree.topLevelItemCount(); ++row)
        if (tree.topLevelItem(row)->text(2).toULongLong() == Velmo::Model::GetHistoryID())
            return tree.topLevelItem(row);
    throw std::runtime_error("The model tree has no row of the sketch.");
}

/// Boxes of one metre, a metre apart, `kBoxesInARow` to a row, made in one transaction.
void AddBoxesInRows(int count) {
    Gryph::Transaction transaction;
    for (int i = 0; i < count; ++i) {
        const double x = 2.0 * (i % kBoxesInARow), y = 2.0 * (i / kBoxesInARow);
        Massing::Box({x, y, 0}, {x + 1, y + 1, 1});
    }
    transaction.Commit();
}

/// Shows the window with the model tree docked in it, and gives the panel.
ModelTree* ShowModelTree(QMainWindow& window) {
    AddDocks<ModelTree>(window);
    window.resize(800, 800);
    window.show();
    return window.findChild<ModelTree*>();
}

/// Opens the sketch's row in the model tree, which lists its boxes, and then finds one vertex of them by its id: each
/// time from a tree whose rows are as the panel shows them when it is shown again.
void OpenAndSearchTheModelTreeOfManyBoxes(benchmark::State& state) {
    Velmo::Initialize("");
    {
        Velmo::Theme::Apply(kLightTheme);
        AddBoxesInRows(kManyBoxes);
        const Gryph::ObjectIDs vertices = Gryph::CurrentModel().Root().AllOfType(Gryph::nObjectType::Vertex);
        QMainWindow window;
        ModelTree* panel = ShowModelTree(window);
        auto* tree = panel->findChild<QTreeWidget*>();
        auto* find = panel->findChild<QLineEdit*>("lineEdit");
        UpdatePanels();
        std::size_t found = 0;
        for (auto _ : state) {
            state.PauseTiming();
            find->clear();
            panel->hide();
            panel->show();
            UpdatePanels();
            state.ResumeTiming();
            emit tree->itemClicked(SketchRow(*tree), 0);
            UpdatePanels();
            find->setText(QString::number(vertices[found++ * 7919 % vertices.size()]));
            UpdatePanels();
        }
        state.counters["rows"] = SketchRow(*tree)->childCount();
    }
    Velmo::Terminate();
    SetTimeBudget(state, 300);
}

/// Boxes whose parts are more rows than Expand All lists.
constexpr int kBoxesToExpand = 1'600;

/// Runs an entry of the menu that the tree shows; false if it shows none such.
bool RunFromContextMenu(QTreeWidget& tree, const QString& entry) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction*> actions = menu->actions();
        const auto action = std::ranges::find(actions, entry, &QAction::text);
        menu->close();
        if (action != actions.end()) {
            (*action)->trigger();
            ran = true;
        }
    });
    emit tree.customContextMenuRequested({});
    return ran;
}

/// Expand All from the menu of the sketch's row, which lists the parts of as many of its boxes as fit, each time from a
/// tree whose rows are as the panel shows them when it is shown again.
void ExpandAllOfTheModelTree(benchmark::State& state) {
    Velmo::Initialize("");
    {
        Velmo::Theme::Apply(kLightTheme);
        AddBoxesInRows(kBoxesToExpand);
        QMainWindow window;
        ModelTree* panel = ShowModelTree(window);
        auto* tree = panel->findChild<QTreeWidget*>();
        UpdatePanels();
        for (auto _ : state) {
            state.PauseTiming();
            panel->hide();
            panel->show();
            UpdatePanels();
            SketchRow(*tree)->setSelected(true);
            state.ResumeTiming();
            if (!RunFromContextMenu(*tree, "Expand All")) {
                state.SkipWithError("The model tree's menu has no Expand All.");
                break;
            }
            UpdatePanels();
        }
        std::size_t rows = 0;
        for (QTreeWidgetItemIterator row(tree); *row; ++row)
            ++rows;
        state.counters["rows"] = static_cast<double>(rows);
    }
    Velmo::Terminate();
    SetTimeBudget(state, 300);
}

} // namespace

BENCHMARK(MoveOneOfTenThousandInstances)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK(OpenAndSearchTheModelTreeOfManyBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ExpandAllOfTheModelTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
