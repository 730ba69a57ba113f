// The memory that a paste of 100,000 boxes beside them takes, in a process of its own, so that no memory that an
// earlier benchmark left free is used again and hidden.

#include "bench/gryph/RowsOfBoxes.h"
#include "gryph/storage/Transfer.h"

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;

/// What a paste of a copy of 100,000 boxes beside them holds at once above what the model and the copy held before,
/// beside the budget of peak_mb, and what it keeps, beside that of kept_mb: the new boxes' records are kept, and the
/// lists of their moves, the log and the commit's are not.
void PasteAllBoxes(benchmark::State& state) {
    GroupInstancePaths everything;
    for (const ObjectID box : Bench::MakeRowsOfBoxes())
        everything.push_back(GroupInstancePath({kRoot, box}));
    std::unique_ptr<Model> copied;
    Require(ExtractObjects(CurrentModel(), everything, copied));
    const EncodedModel copy{std::move(copied)};
    Bench::ReportMemoryOf(
        state,
        [&] {
            std::map<HistoryID, HistoryID> definitions;
            ObjectIDs pasted;
            Require(APIMergeModel(kRoot, copy, Transf3d::translation({0, -2.0 * Bench::kBoxesInARow, 0}), definitions,
                                  pasted));
        },
        350, 230);
}

BENCHMARK(PasteAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
