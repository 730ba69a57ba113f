/*
 * Passes SAT text between files and the Gryph library. Reading gathers the shapes that it returns
 * in an ImportedModel; writing hands it the elements of the root history.
 */
#include "core/files/Sat.h"

#include "core/document/Model.h"
#include "core/files/ImportedModel.h"
#include "gryph/sat/Sat.h"

#include <cmath>

namespace Velmo::Files {
namespace {

/// The sketch holds a quality as a quarter of the edges of a full turn.
int SidesFor(double quality) {
    // A quality of 6 gives 24 sides. A quality of 0.5 would give 2, which is raised to 3, the
    // fewest that make a polygon.
    return std::max(3, static_cast<int>(std::lround(4 * quality)));
}

} // namespace

Document::Content ReadSat(const ReadRequest& request) {
    const auto shapes =
        Gryph::ReadSat(ReadBytes(request.path), {std::nullopt, SidesFor(Model::GetCurveAccuracyOrCountCurrent()),
                                                 SidesFor(Model::GetSurfaceAccuracyOrCountCurrent())});
    ImportedModel model;
    model.AddBodies(shapes);
    return model.Finish();
}

void WriteSat(const WriteRequest& request) {
    const Gryph::History& root = request.model.Root();
    const std::string text = Gryph::WriteSat(root, root.Elements(), request.unitsPerFoot);
    WriteBytes(request.path, [&](std::ostream& out) { out << text; });
}

} // namespace Velmo::Files
