/*
 * Times a full solar analysis of nine selected buildings among 1,000, then checks that it had
 * enough sample points to be a fair load.
 */
#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/document/Model.h"
#include "core/selection/Selection.h"
#include "core/solar/SampleMesh.h"
#include "core/solar/SolarAnalysis.h"
#include "gryph/Primitives.h"

using namespace Velmo;

/// A year on a block of buildings in the middle of a town of 1,000.
static void SolarYearInATown(benchmark::State& state) {
    Initialize("");
    const Gryph::HistoryID root = Model::GetHistoryID();
    for (int i = 0; i < 1000; ++i) {
        const int column = i % 40, row = i / 40;
        const Gryph::Point3d corner{column * 80.0, row * 80.0, 0};
        Gryph::ObjectID body = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APIAddBox(root, corner, corner + Gryph::Vector3d{50, 50, 30.0 + i * 37 % 90}, body));
        // Selects columns 19 to 21 of rows 11 to 13, so the nine have neighbours on all sides.
        if (std::abs(column - 20) < 2 && std::abs(row - 12) < 2)
            Selection::AddSelections({{{root, body}}});
    }
    Analysis::Solar::EnterAnalysisMode();
    for (auto _ : state)
        for (SolarRadiationAnalysisProgressHelper helper; !helper.finished;)
            Analysis::Solar::Analyze(helper, false);
    const size_t samples = Analysis::Solar::SampleSurfaces(Selection::GetSelections()).samples.size();
    // Too few samples would make the time look good for little work, so that counts as an error.
    if (samples < 10000)
        state.SkipWithError(("only " + std::to_string(samples) + " sample points").c_str());
    SetTimeBudget(state, 3000);
    Terminate();
}
BENCHMARK(SolarYearInATown)->Iterations(3)->UseRealTime();
