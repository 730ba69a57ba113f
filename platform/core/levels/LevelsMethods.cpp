/*
 * Binds the level functions of the core to names under "Velmo.Levels", so that a script instance
 * can call them. Each binding pairs a script name and a text that lists the parameters, with their
 * defaults, with the function to run. Functions are passed as they are where their signature suits
 * a script; small lambdas adapt the others, which report through a flag or an out parameter.
 */
#include "core/levels/Levels.h"
#include "gryph/scripting/ScriptInstance.h"

#include <optional>

namespace Velmo::Scripting {

void RegisterVelmoCoreLevelsMethods(Gryph::ScriptInstance& instance) {
    using namespace Levels;
    instance.Bind("Velmo.Levels.GetLevels", "history, byElevation = true", GetLevels);
    instance.Bind("Velmo.Levels.GetLevelsData", "history, byElevation = true", GetLevelsData);
    // The found flag and the data become one value, so that a script gets nothing for an unknown
    // level instead of data that it would have to check against a flag.
    instance.Bind("Velmo.Levels.GetLevelData", "history, level", [](HistoryID history, LevelID level) {
        const auto [found, data] = GetLevelData(history, level);
        return found ? std::optional(data) : std::nullopt;
    });
    instance.Bind("Velmo.Levels.GetMaxLevelElevation", "history", GetMaxLevelElevation);
    instance.Bind("Velmo.Levels.GetDefaultLevelHeight", "", GetDefaultLevelHeight);
    // The IDs come out through a parameter and success through the return value. Joining them lets
    // a script tell a refusal (nothing) from a list of IDs.
    instance.Bind("Velmo.Levels.AddLevels", "history, count, elevation, height",
                  [](HistoryID history, int count, double elevation, double height) {
                      std::vector<LevelID> ids;
                      return AddLevels(history, count, elevation, height, ids) ? std::optional(ids) : std::nullopt;
                  });
    instance.Bind("Velmo.Levels.DeleteLevels", "history, levels", DeleteLevels);
    instance.Bind("Velmo.Levels.ChangeLevelName", "history, level, name", ChangeLevelName);
    instance.Bind("Velmo.Levels.ChangeLevelElevation", "history, level, elevation", ChangeLevelElevation);
    instance.Bind("Velmo.Levels.AutoRenameLevels", "history", AutoRenameLevels);
    instance.Bind("Velmo.Levels.SetLevelsToObjects", "levels, objects", SetLevelsToObjects);
    instance.Bind("Velmo.Levels.SetLevelsToSelectedObjects", "history, levels", SetLevelsToSelectedObjects);
    instance.Bind(
        "Velmo.Levels.GetLevelIDsFromSelectedObjects", "history",
        [](HistoryID history, std::set<LevelID>& levels) { GetLevelIDsFromSelectedObjects(history, levels); });
    instance.Bind("Velmo.Levels.SetReportAreaByLevelsOnSelection", "report", SetReportAreaByLevelsOnSelection);
    instance.Bind("Velmo.Levels.GetGrossArea", "", GetGrossArea);
    instance.Bind("Velmo.Levels.GetAreaByLevels", "objects", GetAreaByLevels);
    instance.Bind("Velmo.Levels.HasLevelsInProject", "appliedToSolid = false", HasLevelsInProject);
}

} // namespace Velmo::Scripting
