/*
 * Manages levels and the choice of levels for an object. Unlike layers, level records are created
 * in the history that the caller names. The choice is an attribute on the object's element that
 * lists level ids, and LiveLevels checks such a list both when it is written and when it is read.
 */
#include "gryph/Levels.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Elements.h"
#include "gryph/model/RecordApi.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

/// Those of the ids that are levels of the history or of the root, ascending.
ObjectIDs LiveLevels(const History& history, const ObjectIDs& ids) {
    // The set sorts the ids and drops duplicates, so 7, 3, 7 becomes 3, 7. The binary search in
    // APISetObjectLevels depends on that order.
    std::set<ObjectID> levels;
    for (ObjectID id : ids)
        if (history.FindData<LevelData>(id) || history.GetModel().Root().FindData<LevelData>(id))
            levels.insert(id);
    return {levels.begin(), levels.end()};
}

} // namespace

Result APICreateLevel(HistoryID history, const LevelData& data, ObjectID& level) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateLevel", history, data);
    return CreateRecord(history, data, level);
}

Result APISetLevelData(HistoryID history, ObjectID level, const LevelData& data) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetLevelData", history, level, data);
    return SetRecordData(history, level, data);
}

Result APIGetLevelDataReadOnly(HistoryID history, ObjectID level, LevelData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetLevelDataReadOnly", history, level);
    return GetRecordData(history, level, data);
}

Result APISetObjectLevels(HistoryID history, ObjectID object, const ObjectIDs& levels) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetObjectLevels", history, object, levels);
    return Edit(history, [&](History& h) {
        // An id that is no level is missing from the filtered list and fails the check below,
        // before any attribute is written. For a request of 3 and 9 where only 3 is a level, the
        // list is just 3 and the search for 9 fails.
        const ObjectIDs live = LiveLevels(h, levels);
        for (ObjectID level : levels)
            Require(std::ranges::binary_search(live, level), "There is no such level.");
        // Past the check, the list is empty only if the request was, so an empty request clears
        // the choice.
        for (ObjectID element : ElementsOf(h, {object}))
            if (live.empty())
                RemoveAttributes(h, element, nObjectType::LevelAttribute);
            else
                SetAttribute(h, element, LevelAttributeData{live});
    });
}

Result APIGetObjectLevelsReadOnly(HistoryID history, ObjectID object, ObjectIDs& levels) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectLevelsReadOnly", history, object);
    return Query(history, [&](const History& h) {
        // The attribute may still name levels that have since been deleted, so its ids are
        // filtered again here. An element without the attribute gives an empty list.
        const auto* chosen = FindAttribute<LevelAttributeData>(h, ElementOf(h, object));
        levels = chosen ? LiveLevels(h, chosen->levels) : ObjectIDs{};
    });
}

} // namespace Gryph
