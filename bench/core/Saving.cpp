// Writing a large model into an archive, as a save does.

#include "bench/Budget.h"
#include "core/files/ZipArchive.h"
#include "gryph/Gryph.h"
#include "gryph/storage/Serialization.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using namespace Gryph;

/// Forgets the peak so far, so that the next one is that of what follows.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// 100,000 boxes, made as a script makes them, written into an archive as a save writes its model. What the save adds
/// to the memory of the made model is its own pieces and packing: the model is never held twice.
void SaveHundredThousandBoxes(benchmark::State& state) {
    ReplaceCurrentModel(std::make_unique<Model>());
    constexpr int kSide = 317;
    for (int i = 0; i < 100'000; ++i) {
        const double x = 2 * (i % kSide), y = 2 * (i / kSide);
        ObjectID body = INVALID_ID;
        Require(APIAddBox(Model::kRootHistory, {x, y, 0}, {x + 1, y + 1, 1 + (int(x * y) % 7) / 3.0}, body));
    }
    const QTemporaryDir folder;
    const std::string path = folder.filePath("boxes.vmd").toStdString();
    double added = 0;
    for (auto _ : state) {
        const double before = StatusMegabytes("VmRSS");
        ResetPeak();
        Velmo::Files::WriteZip(
            path, {{"model.gryph", [](PieceSink& sink) { WriteModelInPieces(CurrentModel(), false, sink); }}});
        // The first save adds the most: later ones find the room that it freed.
        added = std::max(added, StatusMegabytes("VmHWM") - before);
    }
    SetTimeBudget(state, 200);
    state.counters["peak_mb"] = added;
    state.counters["budget_mb"] = 20;
}

BENCHMARK(SaveHundredThousandBoxes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
