// Grouping, checking and writing a town of boxes: each should cost what it holds, so four times the boxes take about
// four times as long.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/storage/Serialization.h"

#include <chrono>

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;
constexpr int kSmallTown = 25'000;
constexpr int kLargeTown = 100'000;
constexpr int kSide = 317;

void NewTown(int count) {
    ReplaceCurrentModel(std::make_unique<Model>());
    for (int i = 0; i < count; ++i) {
        const Point3d corner{2.0 * (i % kSide), 2.0 * (i / kSide), 0};
        ObjectID body = INVALID_ID;
        Require(APIAddBox(kRoot, corner, corner + Vector3d{1, 1, 1}, body));
    }
}

/// The seconds that `act` takes on a fresh town of `count` boxes.
template <class Act>
double TimeOnTown(int count, Act&& act) {
    NewTown(count);
    const auto start = std::chrono::steady_clock::now();
    act();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Times `act` on the large town, and reports how much more it takes there for each box than on the small one.
template <class Act>
void OnTowns(benchmark::State& state, Act&& act) {
    double small = 0, large = 0;
    for (auto _ : state) {
        small = TimeOnTown(kSmallTown, act);
        large = TimeOnTown(kLargeTown, act);
        state.SetIterationTime(large);
    }
    SetGrowthBudget(state, large / kLargeTown / (small / kSmallTown), 1.5);
}

/// The window shows a busy cursor for this, but it should take no longer than making the boxes did.
void GroupHundredThousandBoxes(benchmark::State& state) {
    OnTowns(state, [] {
        ObjectID group = INVALID_ID;
        Require(APICreateGroup(kRoot, CurrentModel().Root().Elements(), group));
    });
    SetTimeBudget(state, 4000);
}

/// Reads each record once or twice, and each face's corners.
void CheckHundredThousandBoxes(benchmark::State& state) {
    OnTowns(state, [] {
        std::vector<Result> problems;
        Require(APICheckHistoryValidityReadOnly(kRoot, problems));
        Require(problems.empty(), "The town has problems.");
    });
    SetTimeBudget(state, 1000);
}

/// The kernel's part of saving, which with the archive's compression should leave the window its 0.3 s.
void WriteHundredThousandBoxes(benchmark::State& state) {
    OnTowns(state, [] { benchmark::DoNotOptimize(WriteModelInPieces(CurrentModel(), false)); });
    SetTimeBudget(state, 200);
}

BENCHMARK(GroupHundredThousandBoxes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(CheckHundredThousandBoxes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(WriteHundredThousandBoxes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
