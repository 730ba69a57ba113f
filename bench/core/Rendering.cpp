/*
 * Times drawing, picking and editing on models of 10,000 boxes or a million triangles, in an
 * offscreen view. The view is made first, then the model is filled, then the camera is fitted to
 * it, and only then does the timed loop start. Screen adds a framebuffer for the benchmarks that
 * draw; its Show takes the costly first frame out of the measurement.
 */
#include "bench/Budget.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/Navigation.h"
#include "core/cameras/View.h"
#include "core/clipboard/Clipboard.h"
#include "core/graphics/Overlay.h"
#include "gryph/Gryph.h"
#include "gryph/picking/Picking.h"
#include "testing/OffscreenView.h"

#include <QOpenGLFramebufferObject>

using namespace Velmo;
using namespace Gryph;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

/// A view that draws into one buffer, as the window does.
class Screen {
public:
    Screen() { view.renderer.Resize(kWidth, kHeight, buffer.handle(), 0, 0, 1); }

    /// Fits the model into the view and draws the first frame, which compiles and uploads.
    void Show() {
        // Call this once the model is filled, since the fit is to what it holds at that moment.
        View::FitToModel(true, false);
        Draw();
    }

    void Draw() {
        view.context.Update(0);
        view.context.Render(&view.renderer, true);
    }

    // Declared before the buffer, so it is constructed first and destroyed last: a framebuffer
    // object needs a current OpenGL context when it is made.
    OffscreenView view{kWidth, kHeight};

private:
    QOpenGLFramebufferObject buffer{kWidth, kHeight};
};

/// Ten thousand boxes; answers the last.
ObjectID AddCity() {
    ObjectID body{};
    // Boxes 10 wide stand 15 apart, with heights from 8 to 27 that vary from box to box: i = 3 and
    // j = 4 give 8 + 73 % 20 = 21.
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            (void)APIAddBox(0, {i * 15.0, j * 15.0, 0}, {i * 15.0 + 10, j * 15.0 + 10, 8.0 + (i * 7 + j * 13) % 20},
                            body);
    return body;
}

/// Hills of a million triangles.
void AddTerrain() {
    // Points per side, not cells: 708 by 708 cells of two triangles make 1,002,528.
    constexpr std::uint32_t kSide = 709;
    std::vector<double> points;
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
        const double x = i % kSide;
        const double y = i / kSide;
        points.insert(points.end(), {x, y, 30 * std::sin(x / 50) * std::cos(y / 70)});
        // Points in the first row or column have no cell behind them, and their unsigned indices
        // could wrap below zero. Point 710, the first with a cell, makes the triangles 0 1 710 and
        // 0 710 709.
        if (x > 0 && y > 0)
            triangles.insert(triangles.end(), {i - kSide - 1, i - kSide, i, i - kSide - 1, i, i - 1});
    }
    ObjectID mesh{};
    (void)APICreateMesh(0, {std::move(points), std::move(triangles)}, mesh);
}

void Orbit(benchmark::State& state, Screen& screen, double budget) {
    screen.Show();
    for (auto _ : state) {
        // The camera turns a little before each frame, so no step draws the same picture as the
        // one before.
        Navigation::Orbit(Cameras::GetCamera().target, {0.01, 0});
        screen.Draw();
    }
    SetTimeBudget(state, budget);
}

void OrbitTenThousandBoxes(benchmark::State& state) {
    Screen screen;
    AddCity();
    Orbit(state, screen, 100);
}

/// Each step draws the highlight of every box again, over a new picture.
void OrbitTenThousandSelectedBoxes(benchmark::State& state) {
    Screen screen;
    AddCity();
    Edit::SelectAll();
    Orbit(state, screen, 300);
}

void OrbitMillionTriangles(benchmark::State& state) {
    Screen screen;
    AddTerrain();
    Orbit(state, screen, 300);
}

void MoveMarkerOverTenThousandBoxes(benchmark::State& state) {
    Screen screen;
    AddCity();
    screen.Show();
    double x = 0;
    for (auto _ : state) {
        // The camera and the boxes stay as they are; only the marker moves, by one unit a step.
        Graphics::Overlay overlay;
        overlay.AddMarker({++x, 0, 0}, {});
        Graphics::SetOverlay("Marker", overlay);
        screen.Draw();
    }
}

void PickAmongTenThousandBoxes(benchmark::State& state) {
    // Nothing is drawn here, so the view needs no framebuffer.
    const OffscreenView view(kWidth, kHeight);
    AddCity();
    View::FitToModel(true, false);
    const auto pick = [](double x) {
        const PickRay ray{.line = Cameras::GetPickRay({x, 0.55}), .spread = 0.005};
        benchmark::DoNotOptimize(PickSurface(ray));
        benchmark::DoNotOptimize(PickEdges(ray));
        benchmark::DoNotOptimize(PickVertices(ray));
    };
    // One pick before the loop, so that whatever the first has to prepare is not timed.
    pick(0.5);
    int count = 0;
    // Sweeps x from 0.21 to 0.79 in steps of 0.01, then to 0.20 and round again; 300 iterations
    // make five sweeps.
    for (auto _ : state)
        pick(0.2 + ++count % 60 / 100.0);
    SetTimeBudget(state, 2);
}

void EditReachesTheRenderer(benchmark::State& state) {
    Screen screen;
    const ObjectID box = AddCity();
    screen.Show();
    for (auto _ : state) {
        (void)APITransformObjects(0, {box}, Transf3d::translation({0, 0, 0.1}));
        // Update runs without Render, so the time leaves out drawing the picture.
        screen.view.context.Update(0);
    }
    SetTimeBudget(state, 10);
}

} // namespace

BENCHMARK(OrbitTenThousandBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(OrbitTenThousandSelectedBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(OrbitMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(MoveMarkerOverTenThousandBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(PickAmongTenThousandBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(EditReachesTheRenderer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
