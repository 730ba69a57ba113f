// The memory that a paste of 100,000 boxes beside them takes, in a process of its own, so that no memory that an
// earlier benchmark left free is used again and hidden.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/storage/Transfer.h"

#include <fstream>
#include <malloc.h>

namespace {

using namespace Gryph;

constexpr HistoryID kRoot = Model::kRootHistory;

/// What a paste of a copy of 100,000 boxes beside them holds at once above what the model and the copy held before,
/// beside the budget of peak_mb, and what it keeps, beside that of kept_mb: the new boxes' records are kept, and the
/// lists of their moves, the log and the commit's are not.
void PasteAllBoxes(benchmark::State& state) {
    constexpr int kSide = 317;
    GroupInstancePaths everything;
    for (int i = 0; i < 100'000; ++i) {
        const Point3d corner{i % kSide * 2.0, i / kSide * 2.0, 0};
        ObjectID box = INVALID_ID;
        Require(APIAddBox(kRoot, corner, corner + Vector3d{1, 1, 1 + i % 7 / 3.0}, box));
        everything.push_back(GroupInstancePath({kRoot, box}));
    }
    CurrentModel().ClearDeltas();
    std::unique_ptr<Model> copied;
    Require(ExtractObjects(CurrentModel(), everything, copied));
    const EncodedModel copy{std::move(copied)};
    double peak = 0, kept = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // Starts VmHWM again from VmRSS.
        std::map<HistoryID, HistoryID> definitions;
        ObjectIDs pasted;
        Require(APIMergeModel(kRoot, copy, Transf3d::translation({0, -2.0 * kSide, 0}), definitions, pasted));
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        malloc_trim(0);
        kept = std::max(kept, StatusMegabytes("VmRSS") - before);
    }
    state.counters["peak_mb"] = peak;
    state.counters["budget_mb"] = 400;
    state.counters["kept_mb"] = kept;
    state.counters["budget_kept_mb"] = 280;
}

BENCHMARK(PasteAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
