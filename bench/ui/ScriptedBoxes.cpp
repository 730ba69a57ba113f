// 10,000 boxes: made by a script, saved, and opened.
#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

namespace {

// Each loop takes 100 steps, so 10,000 boxes are asked for. A call that gives null adds 0 to the
// count, and the last line makes the count the script's value. Heights run from 1 to 3: x = 2, y =
// 4 gives 1 + 8 % 7 / 3, about 1.33.
constexpr char kMakeBoxes[] = R"(
    var root = Velmo.Model.GetHistoryID(), made = 0;
    for (var x = 0; x < 200; x += 2)
        for (var y = 0; y < 200; y += 2)
            made += Gryph.APIAddBox(root, [x, y, 0], [x + 1, y + 1, 1 + (x * y) % 7 / 3]) !== null;
    made;)";

// Scripting starts after the core and ends before it. The path is set before the constructor's
// body runs, so before Initialize.
struct RunningCore {
    RunningCore() {
        Velmo::Initialize("");
        EnsureScriptingInitialized(true);
    }

    ~RunningCore() {
        TerminateScripting();
        Velmo::Terminate();
    }

    const std::string path = Velmo::FileSystem::GetTemporaryFolder() + "boxes.vmd";
};

bool MakeBoxes() {
    return EvaluateScript(kMakeBoxes, "").toInt32() == 10000;
}

void Time(benchmark::State& state, double budgetMilliseconds, const std::function<bool()>& work) {
    for (auto _ : state)
        if (!work())
            state.SkipWithError("It failed.");
    SetTimeBudget(state, budgetMilliseconds);
    SetMemoryBudget(state, 300);
}

// A second iteration would add its boxes to the same document, since nothing empties it in
// between.
void MakeBoxesByScript(benchmark::State& state) {
    const RunningCore core;
    Time(state, 800, MakeBoxes);
}

void SaveBoxes(benchmark::State& state) {
    const RunningCore core;
    MakeBoxes();
    Time(state, 500, [&] { return Velmo::SaveFile(core.path); });
}

// Making, saving and clearing come before the timed loop, so only the opening counts towards the
// 600 ms.
void OpenBoxes(benchmark::State& state) {
    const RunningCore core;
    MakeBoxes();
    Velmo::SaveFile(core.path);
    Velmo::NewFile(true);
    Time(state, 600, [&] { return Velmo::OpenFile(core.path); });
}

BENCHMARK(MakeBoxesByScript)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveBoxes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBoxes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
