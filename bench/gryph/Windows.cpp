#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/operations/Operations.h"

#include <cmath>

using namespace Gryph;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr HistoryID kRoot = Model::kRootHistory;

/// Times `open(wall, corner)` for each of 200 windows, 2 by 3 feet, in a wall 1 foot thick.
template <class Open>
void OpenWindows(benchmark::State& state, Open&& open) {
    for (auto _ : state) {
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectID wall = INVALID_ID;
        Require(APIAddBox(kRoot, {0, 0, 0}, {4 * kColumns, 1, 5 * kRows}, wall));
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                open(wall, Point3d{1.0 + 4 * column, 0, 1.0 + 5 * row});
        Measurement measured;
        Require(APIMeasureReadOnly(kRoot, wall, measured));
        Require(std::abs(measured.volume - (20 - 6) * kColumns * kRows) < 1e-6, "The wall has the wrong volume.");
    }
}

void Cut200Windows(benchmark::State& state) {
    OpenWindows(state, [](ObjectID wall, const Point3d& corner) {
        ObjectID cutter = INVALID_ID;
        ObjectIDs results;
        Require(APIAddBox(kRoot, corner + Vector3d{0, -1, 0}, corner + Vector3d{2, 2, 3}, cutter));
        Require(APICut(kRoot, wall, {cutter}, results));
    });
    SetTimeBudget(state, 5000);
}

void DrawAndPush200Windows(benchmark::State& state) {
    OpenWindows(state, [](ObjectID, const Point3d& corner) {
        const Vector3d width{2, 0, 0}, height{0, 0, 3};
        ObjectIDs edges, faces;
        Require(APIAddPolyline(kRoot, {corner, corner + width, corner + width + height, corner + height}, true, edges));
        Require(APIGetObjectsByTypeReadOnly(kRoot, edges.front(), nObjectType::Face, faces, true));
        Require(APIPullFace(kRoot, std::ranges::max(faces), -1));
    });
    SetTimeBudget(state, 10000);
}

} // namespace

BENCHMARK(Cut200Windows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DrawAndPush200Windows)->Unit(benchmark::kMillisecond)->Iterations(1);
