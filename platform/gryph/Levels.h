#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

Result APICreateLevel(HistoryID history, const LevelData& data, ObjectID& level);
Result APISetLevelData(HistoryID history, ObjectID level, const LevelData& data);
Result APIGetLevelDataReadOnly(HistoryID history, ObjectID level, LevelData& data);

/// Chooses the levels, of the object's own history or of the root, that cut a body, mesh or instance into floors.
Result APISetObjectLevels(HistoryID history, ObjectID object, const ObjectIDs& levels);
/// Those that still exist, ascending.
Result APIGetObjectLevelsReadOnly(HistoryID history, ObjectID object, ObjectIDs& levels);

} // namespace Gryph
