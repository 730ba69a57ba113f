#pragma once
// What the kernel's memory benchmarks share: a model of many boxes in rows, and what a step holds while it runs and
// keeps after it. Each benchmark runs in a process of its own, so that no memory that an earlier one left free is
// used again and hidden.

#include "bench/Budget.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"

#include <algorithm>
#include <fstream>
#include <malloc.h>

namespace Gryph::Bench {

constexpr int kBoxesInARow = 317;

/// Makes `count` boxes of varied heights, `kBoxesInARow` to a row, in the root history, and forgets the steps that made
/// them, as in a sketch that has just been opened. Answers the boxes in the order made.
inline ObjectIDs MakeRowsOfBoxes(int count = 100'000) {
    ObjectIDs boxes;
    for (int i = 0; i < count; ++i) {
        const Point3d corner{i % kBoxesInARow * 2.0, i / kBoxesInARow * 2.0, 0};
        ObjectID box = INVALID_ID;
        Require(APIAddBox(Model::kRootHistory, corner, corner + Vector3d{1, 1, 1 + i % 7 / 3.0}, box));
        boxes.push_back(box);
    }
    CurrentModel().ClearDeltas();
    return boxes;
}

/// In MB: what a step held at once above what the process held before it, and what it kept once it had ended.
struct Held {
    double peak = 0, kept = 0;
};

/// Runs the step with what the allocator holds free handed back before and after, as the view does after a large
/// change, and answers what it held.
template <class Step>
Held MemoryOf(Step&& step) {
    malloc_trim(0);
    const double before = StatusMegabytes("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5"; // Starts VmHWM again from VmRSS.
    step();
    const double peak = StatusMegabytes("VmHWM") - before;
    malloc_trim(0);
    return {peak, StatusMegabytes("VmRSS") - before};
}

/// Runs the step once for each of the benchmark's iterations, timing only the step, and reports the most that it held
/// at once, beside the budget of peak_mb, and kept, beside that of kept_mb.
template <class Step>
void ReportMemoryOf(benchmark::State& state, Step&& step, double peakBudget, double keptBudget) {
    Held most;
    for (auto _ : state) {
        state.PauseTiming();
        const Held held = MemoryOf([&] {
            state.ResumeTiming();
            step();
            state.PauseTiming();
        });
        most = {std::max(most.peak, held.peak), std::max(most.kept, held.kept)};
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = most.peak;
    state.counters["budget_mb"] = peakBudget;
    state.counters["kept_mb"] = most.kept;
    state.counters["budget_kept_mb"] = keptBudget;
}

} // namespace Gryph::Bench
