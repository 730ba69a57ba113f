// What the core's undo states hold for a script that makes a step of each of its calls.

#include "bench/Budget.h"
#include "core/undo/StateTable.h"

#include <malloc.h>

#include <fstream>
#include <memory>

namespace {

using namespace Velmo::UndoManagement;

constexpr int kCalls = 100'000;

/// A step for each of 100,000 calls that each made one delta in the sketch, of one name, within a few seconds, as a
/// script that makes a box a call leaves them; then all marked undone and done again, as undoing and redoing them
/// all would leave them.
/// Reports what the table held at most and what it kept, above the process before it.
void UndoStatesOfHundredThousandCalls(benchmark::State& state) {
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5"; // Starts VmHWM again from VmRSS.
        state.ResumeTiming();

        auto table = std::make_unique<StateTable>();
        for (int call = 0; call < kCalls; ++call) {
            State made;
            made.SetWords({.name = "Gryph.APIAddBox", .user = "ann", .time = 1'800'000'000 + call / 25'000});
            made.deltas[1] = Gryph::DeltaID(call + 1);
            table->Add(std::move(made));
        }
        const StateID last = table->LastDone(kAllHistories);
        for (StateID id = last; table->Find(id); --id)
            table->SetDone(id, false);
        for (StateID id = table->FirstUndone(kAllHistories); table->Find(id); ++id)
            table->SetDone(id, true);

        state.PauseTiming();
        malloc_trim(0);
        peak = std::max(peak, StatusMegabytes("VmHWM") - before);
        kept = std::max(kept, StatusMegabytes("VmRSS") - before);
        benchmark::DoNotOptimize(table->Count());
        table.reset();
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = peak;
    state.counters["budget_mb"] = 12;
    state.counters["kept_mb"] = kept;
    state.counters["budget_kept_mb"] = 6;
}

BENCHMARK(UndoStatesOfHundredThousandCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
