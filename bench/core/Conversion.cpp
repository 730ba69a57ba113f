#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/files/Files.h"
#include "core/system/FileSystem.h"

#include <cmath>
#include <iomanip>

namespace {

/// A landscape of 1,000,000 triangles.
void WriteTerrain(const std::string& path) {
    constexpr int kColumns = 1000;
    constexpr int kRows = 500;
    std::ofstream file(path);
    file << std::fixed << std::setprecision(6);
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x)
            file << "v " << x * 0.5 << ' ' << y * 0.5 << ' ' << std::sin(x * 0.1) * std::cos(y * 0.1) << '\n';
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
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
