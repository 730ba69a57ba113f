/*
 * Connects the SAT reader and writer to files, the model and scripts. Both calls open a journal
 * entry first; loading then works inside Edit and saving inside Query, and both raise failures
 * through Require.
 */
#include "gryph/sat/Sat.h"

#include "gryph/Units.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/scripting/ScriptInstance.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Gryph {
namespace {

// Gives the edges of a full turn: 0.75 gives 3, the fewest that bound an area, the scripts'
// default of 6 gives 24, and 250 gives 1000.
int SidesFor(double accuracy) {
    Require(accuracy >= 0.75 && accuracy <= 250, "The accuracy is out of range.");
    return static_cast<int>(std::lround(4 * accuracy));
}

} // namespace

Result APILoadSatFile(HistoryID history, const std::string& path, int mode, double curveAccuracy,
                      double surfaceAccuracy) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APILoadSatFile", history, path, mode, curveAccuracy,
                              surfaceAccuracy);
    return Edit(history, [&](History& target) {
        std::ostringstream text;
        // Streaming a buffer that yields no characters sets the stream's fail bit, so an empty
        // file is refused like a missing one.
        Require(static_cast<bool>(text << std::ifstream(path).rdbuf()), "The file cannot be read.");
        const auto shapes =
            ReadSat(text.str(), {1 / kMetersPerFoot, SidesFor(curveAccuracy), SidesFor(surfaceAccuracy)});
        const ObjectIDs bodies = ReplaceBodies(target, {}, shapes);
        // Any mode but kSatAsMeshes leaves the bodies as they are.
        if (ObjectIDs meshes; mode == kSatAsMeshes && !bodies.empty())
            Require(APIBodiesToMeshes(history, bodies, meshes));
    });
}

Result APISaveToFileReadOnly(HistoryID history, const ObjectIDs& objects, const std::string& path) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APISaveToFileReadOnly", history, objects, path);
    return Query(history, [&](const History& source) {
        const std::string text = WriteSat(source, objects, kMetersPerFoot);
        std::ofstream file(path);
        // The flush makes a failed write show here, as the destructor would drop it silently.
        Require(static_cast<bool>(file << text << std::flush), "The file cannot be written.");
    });
}

void Scripting::RegisterGryphSatMethods(ScriptInstance& instance) {
    instance.Bind("Gryph.APILoadSatFile", "history, path, mode = 5, curveAccuracy = 6, surfaceAccuracy = 6",
                  APILoadSatFile);
    instance.Bind("Gryph.APISaveToFileReadOnly", "history, objects, path", APISaveToFileReadOnly);
}

} // namespace Gryph
