#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmo {

struct Area;

/// Levels were added, deleted, renamed or moved, by whatever cause, undo included.
extern const Message<> kLevelManagerChanged;

struct LevelData {
    Gryph::ObjectID id = Gryph::INVALID_ID;
    std::string name;
    double elevation = 0;
    /// The floor area of all objects assigned to the level, in square feet.
    double area = 0;

    /// The floor area that these objects have at the level, whether they are assigned to it or not.
    double getAreaForObjects(const Gryph::GroupInstancePaths& objects) const;
};

// {"id", "name", "elevation", "area"}
void to_json(json& j, const LevelData& level);

/// The storeys of the model. They live in the root history, which is what `history` must be, and objects of any
/// history can be assigned to them. Every change is one undo step.
namespace Levels {

using Gryph::HistoryID;
using LevelID = Gryph::ObjectID;

inline constexpr std::uint64_t kMaxLevelsToAdd = 1000;

/// From the lowest up if `byElevation`, else the oldest first.
std::vector<LevelID> GetLevels(HistoryID history, bool byElevation);
std::vector<LevelData> GetLevelsData(HistoryID history, bool byElevation);
/// (found, record)
std::pair<bool, LevelData> GetLevelData(HistoryID history, LevelID level);
/// 0 without levels.
double GetMaxLevelElevation(HistoryID history);
double GetDefaultLevelHeight();
/// Where a level added `distance` above the highest stands: on the ground if there is none.
double GetElevationAboveLevels(HistoryID history, double distance);

/// Adds `count` levels named "Level N", `height` apart from `elevation` up, and appends their ids. Adds none when the
/// count is out of range or any of the elevations is taken.
bool AddLevels(HistoryID history, int count, double elevation, double height, std::vector<LevelID>& ids);
bool DeleteLevels(HistoryID history, const std::vector<LevelID>& levels);
/// Without the spaces around the name.
bool ChangeLevelName(HistoryID history, LevelID level, const std::string& name);
bool ChangeLevelElevation(HistoryID history, LevelID level, double elevation);
/// Renumbers the levels that have default names by their place from the bottom.
void AutoRenameLevels(HistoryID history);

// Checks of what the user typed. A refusal fills `message`.

bool IsValidLevelName(HistoryID history, LevelID level, const std::string& name, std::string& message);
std::pair<bool, double> IsValidLevelElevation(HistoryID history, LevelID level, const std::string& text,
                                              std::string& message);
/// The levels to add stand `distance` apart above the highest; none may rise beyond the highest elevation.
std::pair<bool, std::uint64_t> IsValidNumberOfLevelsToAdd(HistoryID history, const std::string& text, double distance,
                                                          std::string& message);
std::pair<bool, double> IsValidLevelDeltaElevation(HistoryID history, const std::string& text, std::uint64_t count,
                                                   std::string& message);

// Assignment concerns bodies, meshes and instances. It counts only while the object reports its area by levels.

/// Replaces the levels of the objects, and with any level makes them report their area.
bool SetLevelsToObjects(const std::vector<LevelID>& levels, const Gryph::GroupInstancePaths& objects);
bool SetLevelsToSelectedObjects(HistoryID history, const std::vector<LevelID>& levels);
/// Adds the levels that any selected object is assigned to. False if there are none.
bool GetLevelIDsFromSelectedObjects(HistoryID history, std::set<LevelID>& levels);
void SetReportAreaByLevelsOnSelection(bool report);

/// The sum of the areas of all levels.
double GetGrossArea();
/// The area that these objects, and what they hold, have at the levels they are assigned to.
double GetAreaByLevels(const Gryph::GroupInstancePaths& objects);
/// Whether the model has levels or, with `appliedToSolid`, a visible closed solid that is assigned to one.
bool HasLevelsInProject(bool appliedToSolid);

Area GetArea();

} // namespace Levels
} // namespace Velmo
