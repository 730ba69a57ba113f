// The memory that the first pick among 100,000 boxes takes to index them, in a process of its own, so that no memory
// that an earlier benchmark left free is used again and hidden.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/picking/Picking.h"

#include <fstream>
#include <malloc.h>

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;

/// The first pick measures every box and builds the tree over them. What it holds at once above what the model held
/// before is beside the budget of peak_mb, and what the index keeps, its entries, the table that finds them and the
/// tree, beside that of kept_mb. The window's first pick after opening 100,000 boxes is this one.
void FirstPickAmongAHundredThousandBoxes(benchmark::State& state) {
    constexpr int kSide = 317;
    for (int i = 0; i < 100'000; ++i) {
        const Point3d corner{i % kSide * 2.0, i / kSide * 2.0, 0};
        ObjectID box = INVALID_ID;
        Require(APIAddBox(kRoot, corner, corner + Vector3d{1, 1, 1 + i % 7 / 3.0}, box));
    }
    CurrentModel().ClearDeltas();
    const PickRay ray{.line = {{-5, -5, 50}, {1, 1.1, -0.2}}, .spread = 0.005};
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // Starts VmHWM again from VmRSS.
        state.ResumeTiming();
        benchmark::DoNotOptimize(PickSurface(ray));
        state.PauseTiming();
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        malloc_trim(0);
        kept = std::max(kept, StatusMegabytes("VmRSS") - before);
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peak;
    state.counters["budget_mb"] = 12;
    state.counters["kept_mb"] = kept;
    state.counters["budget_kept_mb"] = 9;
    SetTimeBudget(state, 100);
}

BENCHMARK(FirstPickAmongAHundredThousandBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
