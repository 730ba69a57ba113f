// Openings in one wall, one after another, and a join of many boxes: an edit should cost what it touches.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/operations/Operations.h"

#include <chrono>
#include <cmath>

using namespace Gryph;

namespace {

constexpr HistoryID kRoot = Model::kRootHistory;
constexpr double kColumnWidth = 4;
constexpr double kRowHeight = 5;
constexpr double kWindowArea = 2 * 3;
constexpr int kWindowsPerStretch = 100;

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Opens `side` by `side` windows, 2 by 3 feet, in a wall 1 foot thick, calling `open(wall, corner)` for each, row
/// by row. Reports how much longer the last hundred took than the first.
template <class Open>
void OpenWindows(benchmark::State& state, int side, Open&& open) {
    std::vector<double> stretches;
    for (auto _ : state) {
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectID wall = INVALID_ID;
        Require(APIAddBox(kRoot, {0, 0, 0}, {kColumnWidth * side, 1, kRowHeight * side}, wall));
        stretches.clear();
        double start = Seconds();
        for (int window = 0; window < side * side; ++window) {
            open(wall, Point3d{1 + kColumnWidth * (window % side), 0, 1 + kRowHeight * (window / side)});
            if ((window + 1) % kWindowsPerStretch == 0)
                stretches.push_back(Seconds() - std::exchange(start, Seconds()));
        }
        Measurement measured;
        Require(APIMeasureReadOnly(kRoot, wall, measured));
        const double volume = (kColumnWidth * kRowHeight - kWindowArea) * side * side;
        Require(std::abs(measured.volume - volume) < 1e-6, "The wall has the wrong volume.");
    }
    SetGrowthBudget(state, stretches.back() / stretches.front(), 1.5);
}

void Cut(ObjectID wall, const Point3d& corner) {
    ObjectID cutter = INVALID_ID;
    ObjectIDs results;
    Require(APIAddBox(kRoot, corner + Vector3d{0, -1, 0}, corner + Vector3d{2, 2, 3}, cutter));
    Require(APICut(kRoot, wall, {cutter}, results));
}

void DrawAndPush(ObjectID, const Point3d& corner) {
    const Vector3d width{2, 0, 0}, height{0, 0, 3};
    ObjectIDs edges, faces;
    Require(APIAddPolyline(kRoot, {corner, corner + width, corner + width + height, corner + height}, true, edges));
    Require(APIGetObjectsByTypeReadOnly(kRoot, edges.front(), nObjectType::Face, faces, true));
    Require(APIPullFace(kRoot, std::ranges::max(faces), -1));
}

void Cut400Windows(benchmark::State& state) {
    OpenWindows(state, 20, Cut);
    SetTimeBudget(state, 2000);
}

void Cut1600Windows(benchmark::State& state) {
    OpenWindows(state, 40, Cut);
    SetTimeBudget(state, 10000);
}

void DrawAndPush400Windows(benchmark::State& state) {
    OpenWindows(state, 20, DrawAndPush);
    SetTimeBudget(state, 4000);
}

/// One join of `count` boxes, 1 foot apart: a join of solids that do not meet should cost about as many as there are.
void JoinDisjointBoxes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectIDs boxes(count), results;
        for (int i = 0; i < count; ++i) {
            const Point3d corner{2.0 * (i % 50), 2.0 * (i / 50), 0};
            Require(APIAddBox(kRoot, corner, corner + Vector3d{1, 1, 1}, boxes[i]));
        }
        state.ResumeTiming();
        Require(APIJoin(kRoot, boxes, results));
        Require(CurrentModel().Root().AllOfType(nObjectType::Lump).size() == size_t(count), "Boxes went missing.");
    }
    SetTimeBudget(state, count);
}

} // namespace

BENCHMARK(Cut400Windows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Cut1600Windows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DrawAndPush400Windows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(JoinDisjointBoxes)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
