/*
 * Times single pointer moves over a grid of 10,000 boxes, with a drawing or a selecting tool, near
 * the boxes or with all of them in view. Each run starts the application, fills the model, places
 * the camera and clicks once before the timed loop, which then sends nothing but moves. Terminate
 * closes the run, so the next one can initialize again.
 */
#include "bench/Budget.h"

#include "core/app/Application.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/View.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"
#include "core/tools/Events.h"
#include "core/tools/Tools.h"
#include "gryph/Primitives.h"
#include "gryph/model/Transaction.h"

using namespace Velmo;

namespace {

void AddTenThousandBoxes() {
    // Opened before the first box and committed after the last, so that all the additions belong
    // to one transaction.
    Gryph::Transaction edit;
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 100; ++column) {
            const Gryph::Point3d corner{20.0 * column, 20.0 * row, 0};
            Gryph::ObjectID body{};
            Gryph::Require(Gryph::APIAddBox(Model::GetHistoryID(), corner,
                                            corner + Gryph::Vector3d{10, 10, 10.0 + row % 7}, body));
        }
    }
    edit.Commit();
}

/// One move of the pointer among 10,000 boxes, seen all at once or from among them.
void PointerMove(benchmark::State& state, ToolType tool, bool zoomedOut) {
    Initialize("");
    Initialize3D(CreateAppContext(1600, 1000), true);
    NotifyScreenResize(1600, 1000);
    AddTenThousandBoxes();
    // Looks at the middle of the grid, which reaches 1990 each way, from 90 up, above the tallest
    // box at 16.
    Cameras::SetCamera({.position = {1060, 880, 90}, .target = {1000, 1000, 0}});
    if (zoomedOut)
        View::FitToModel(true, false);

    // The first click builds the index, and starts the line whose directions are inferred.
    Tools::StartTool(tool);
    Events::MouseDown({0.5, 0.5}, MouseButton::Left, {});
    Events::MouseUp({0.5, 0.5}, MouseButton::Left, {});

    int step = 0;
    for (auto _ : state) {
        ++step;
        // The two cycles, of 97 and 41 steps, share no factor, so a position recurs only after
        // 3,977 steps, more than the 1,000 that run.
        Events::MouseMove({0.3 + 0.4 * (step % 97) / 97, 0.4 + 0.2 * (step % 41) / 41}, {}, {});
    }
    SetTimeBudget(state, 5);
    Terminate();
}

BENCHMARK_CAPTURE(PointerMove, SnappingNear, ToolType::Line, false)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK_CAPTURE(PointerMove, SnappingFar, ToolType::Line, true)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK_CAPTURE(PointerMove, Hovering, ToolType::Selection, true)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace
