// The memory that ending a move of 100,000 boxes takes, in a process of its own, so that no memory that an earlier
// benchmark left free is used again and hidden.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;

/// What the end of a move of 100,000 boxes holds at once above what the model held before, beside the budget of
/// peak_mb, and what it keeps once it has ended, beside that of kept_mb: the records that it writes and the delta that
/// undoes it are kept, and the lists of what each body writes, the log and the commit's are not.
void MoveAllBoxes(benchmark::State& state) {
    constexpr int kSide = 317;
    for (int i = 0; i < 100'000; ++i) {
        const Point3d corner{i % kSide * 2.0, i / kSide * 2.0, 0};
        ObjectID box = INVALID_ID;
        Require(APIAddBox(kRoot, corner, corner + Vector3d{1, 1, 1 + i % 7 / 3.0}, box));
    }
    // As in a sketch that has just been opened, with no steps to undo, whose list would grow by the move's.
    CurrentModel().ClearDeltas();
    const ObjectIDs boxes = CurrentModel().Root().Elements();
    double peak = 0, kept = 0;
    for (auto _ : state) {
        // What the allocator holds free is handed back before and after, as the view does after a large change.
        malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // Starts VmHWM again from VmRSS.
        Require(APITransformObjects(kRoot, boxes, Transf3d::translation({30, 0, 0})));
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        malloc_trim(0);
        kept = std::max(kept, StatusMegabytes("VmRSS") - before);
    }
    state.counters["peak_mb"] = peak;
    state.counters["budget_mb"] = 78;
    state.counters["kept_mb"] = kept;
    state.counters["budget_kept_mb"] = 66;
}

BENCHMARK(MoveAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
