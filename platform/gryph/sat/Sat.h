#pragma once

#include "gryph/topology/BodyShape.h"

#include <string>
#include <string_view>

/// SAT, the text format for solids. Velmo writes planar faces, and also reads circles, cylinders and spheres.
namespace Gryph {

class ScriptInstance;

struct SatReadOptions {
    /// The length of the file's unit; by default, what its header says.
    std::optional<double> feetPerUnit;
    /// The edges of a full circle, and of a full turn of a curved surface.
    int curveSides = 24;
    int surfaceSides = 24;
};

/// The bodies, in feet, with the string attributes of bodies and faces. Throws `Error` for what it cannot read.
std::vector<BodyShape> ReadSat(std::string_view text, const SatReadOptions& options);

/// The faces of the elements, through their instances; a mesh is written as its triangles. Throws `Error` if there are
/// no faces.
std::string WriteSat(const History& history, const ObjectIDs& elements, double unitsPerFoot);

/// The modes of `APILoadSatFile`.
inline constexpr int kSatAsBodies = 5;
inline constexpr int kSatAsMeshes = 21;

// The numbers in the files of these two are metres. An accuracy is the number of edges of a quarter circle.
Result APILoadSatFile(HistoryID history, const std::string& path, int mode, double curveAccuracy,
                      double surfaceAccuracy);
Result APISaveToFileReadOnly(HistoryID history, const ObjectIDs& objects, const std::string& path);

namespace Scripting {
void RegisterGryphSatMethods(ScriptInstance& instance);
}

} // namespace Gryph
