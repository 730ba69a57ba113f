// The memory that ending a move of 100,000 boxes takes, in a process of its own, so that no memory that an earlier
// benchmark left free is used again and hidden.

#include "bench/gryph/RowsOfBoxes.h"

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;

/// What the end of a move of 100,000 boxes holds at once above what the model held before, beside the budget of
/// peak_mb, and what it keeps once it has ended, beside that of kept_mb: the records that it writes and the delta that
/// undoes it are kept, and the lists of what each body writes, the log and the commit's are not.
void MoveAllBoxes(benchmark::State& state) {
    const ObjectIDs boxes = Bench::MakeRowsOfBoxes();
    Bench::ReportMemoryOf(
        state,
        [&] {
            Require(APITransformObjects(kRoot, boxes, Transf3d::translation({30, 0, 0})));
        },
        66, 57);
}

BENCHMARK(MoveAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
