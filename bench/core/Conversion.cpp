/*
 * Times whole-file work: opening an OBJ terrain and saving it as STL, and saving towns of boxes to
 * two other formats. The input is made outside the timed part: the terrain is written before the
 * loop, and the towns are built while the timer is paused. The town exports also compare the time
 * per box at two sizes, so a cost that grows faster than the town shows even when the total is
 * within budget.
 */
#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "gryph/Gryph.h"
#include "gryph/model/Model.h"

#include <chrono>
#include <cmath>
#include <iomanip>

namespace {

/// A landscape of 1,000,000 triangles.
void WriteTerrain(const std::string& path) {
    constexpr int kColumns = 1000;
    constexpr int kRows = 500;
    std::ofstream file(path);
    file << std::fixed << std::setprecision(6);
    // Both loops include their end, since 1000 by 500 cells need 1001 by 501 vertices. Two
    // triangles a cell make the million.
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x)
            file << "v " << x * 0.5 << ' ' << y * 0.5 << ' ' << std::sin(x * 0.1) * std::cos(y * 0.1) << '\n';
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            // OBJ numbers vertices from 1. The first cell has near 1 and far 1002, which gives the
            // triangles 1 2 1003 and 1 1003 1002.
            const int near = y * (kColumns + 1) + x + 1;
            const int far = near + kColumns + 1;
            file << "f " << near << ' ' << near + 1 << ' ' << far + 1 << "\nf " << near << ' ' << far + 1 << ' ' << far
                 << '\n';
        }
}

void MillionTrianglesFromObjToStl(benchmark::State& state) {
    const std::string stem = Velmo::FileSystem::GetTemporaryFolder() + "terrain";
    WriteTerrain(stem + ".obj");
    Velmo::Initialize("");
    for (auto _ : state)
        if (!Velmo::OpenFile(stem + ".obj") || !Velmo::SaveFile(stem + ".stl", Velmo::SaveOptions::VisibleOnly))
            state.SkipWithError("The conversion failed.");
    Velmo::Terminate();
    SetTimeBudget(state, 1300);
}

BENCHMARK(MillionTrianglesFromObjToStl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// A town of that many boxes in the open model.
void BuildTown(int boxes) {
    // Starts from a new file, so the larger town does not also hold the boxes of the smaller.
    Gryph::Require(Velmo::NewFile(true), "A new sketch could not be made.");
    constexpr int kSide = 100;
    Gryph::ObjectID body = Gryph::INVALID_ID;
    for (int i = 0; i < boxes; ++i) {
        // The integer division picks the row: box 250 has its corner at (1000, 40). Gaps of 10
        // keep the boxes apart.
        const Gryph::Point3d corner{i % kSide * 20.0, i / kSide * 20.0, 0};
        Gryph::Require(
            Gryph::APIAddBox(Gryph::Model::kRootHistory, corner, corner + Gryph::Vector3d{10, 10, 10}, body));
    }
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Exports towns of 1,000 and 8,000 boxes to the format, and reports how much longer a box took in the larger.
void ExportTowns(benchmark::State& state, const std::string& extension, double milliseconds) {
    const std::string path = Velmo::FileSystem::GetTemporaryFolder() + "town." + extension;
    Velmo::Initialize("");
    std::vector<double> perBox;
    for (auto _ : state)
        for (const int boxes : {1000, 8000}) {
            state.PauseTiming();
            BuildTown(boxes);
            state.ResumeTiming();
            // Each export needs its own clock, because the timer of the state adds both sizes
            // together.
            const double start = Seconds();
            if (!Velmo::SaveFile(path, Velmo::SaveOptions::All))
                state.SkipWithError("The export failed.");
            perBox.push_back((Seconds() - start) / boxes);
        }
    Velmo::Terminate();
    SetTimeBudget(state, milliseconds);
    // A cost in step with the number of boxes gives 1. If 1,000 boxes took 0.1 s and 8,000 took
    // 1.2 s, a box would take 0.10 ms and 0.15 ms, a growth of 1.5.
    SetGrowthBudget(state, perBox.back() / perBox.front(), 1.5);
}

void ExportTownsToKmx(benchmark::State& state) {
    ExportTowns(state, "kmx", 3000);
}

void ExportTownsToPrx(benchmark::State& state) {
    ExportTowns(state, "prx", 3000);
}

BENCHMARK(ExportTownsToKmx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ExportTownsToPrx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
