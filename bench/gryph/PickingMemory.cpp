// The memory that the first pick among 100,000 boxes takes to index them, in a process of its own, so that no memory
// that an earlier benchmark left free is used again and hidden.

#include "bench/gryph/RowsOfBoxes.h"
#include "gryph/picking/Picking.h"

namespace {

using namespace Gryph;

/// The first pick measures every box and builds the tree over them. What it holds at once above what the model held
/// before is beside the budget of peak_mb, and what the index keeps, its entries, the table that finds them and the
/// tree, beside that of kept_mb. The window's first pick after opening 100,000 boxes is this one.
void FirstPickAmongAHundredThousandBoxes(benchmark::State& state) {
    Bench::MakeRowsOfBoxes();
    const PickRay ray{.line = {{-5, -5, 50}, {1, 1.1, -0.2}}, .spread = 0.005};
    Bench::ReportMemoryOf(
        state, [&] { benchmark::DoNotOptimize(PickSurface(ray)); }, 12, 9);
    SetTimeBudget(state, 100);
}

BENCHMARK(FirstPickAmongAHundredThousandBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
