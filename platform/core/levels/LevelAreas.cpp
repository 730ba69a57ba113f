// The assignment of objects to levels, and the areas that follow from it.

#include "core/levels/FloorAreaCache.h"
#include "core/levels/Levels.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoStep.h"
#include "gryph/Attributes.h"
#include "gryph/Groups.h"
#include "gryph/Levels.h"
#include "gryph/Measures.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <numeric>

namespace Velmo {

namespace {

using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;
using Gryph::nObjectType;
using Gryph::ObjectHistoryID;
using Gryph::Require;
using UndoManagement::InUndoStep;

// The cache is built at the first call and starts out all stale, so it needs no news of earlier
// changes.
const Levels::LevelAreas& ModelAreas() {
    static Levels::FloorAreaCache cache;
    return cache.GetAreas();
}

double Sum(const Levels::LevelAreas& areas) {
    return std::accumulate(areas.begin(), areas.end(), 0.0,
                           [](double sum, const auto& entry) { return sum + entry.second; });
}

/// The bodies, meshes and instances among the objects.
GroupInstancePaths Assignable(GroupInstancePaths objects) {
    // A path is judged by its last object, so a body inside a group qualifies by itself.
    std::erase_if(objects, [](const GroupInstancePath& path) {
        const auto is = [&](nObjectType type) {
            return Gryph::Utils::IsObjectType(path.GetFinalHistoryID(), path.GetFinalObjectID(), type);
        };
        return !is(nObjectType::Body) && !is(nObjectType::Mesh) && !is(nObjectType::Instance);
    });
    return objects;
}

void SetReporting(const ObjectHistoryID& object, bool report) {
    std::string name;
    bool reports = false;
    Require(Gryph::APIGetObjectPropertiesReadOnly(object.history, object.object, name, reports));
    // The setter takes name and flag together, so the name just read is written back unchanged. An
    // object that already has the flag is not written at all.
    if (reports != report)
        Require(Gryph::APISetObjectProperties(object.history, object.object, name, report));
}

/// `assigned` says that an enclosing instance has levels.
bool HoldsSolidWithLevels(Gryph::HistoryID history, bool assigned) {
    return std::ranges::any_of(Gryph::CurrentModel().Get(history).Elements(), [&](Gryph::ObjectID element) {
        // A hidden instance ends the search here for all that it holds.
        if (Gryph::Utils::IsObjectHidden(history, element))
            return false;
        const bool hasLevels = assigned || !Levels::GetReportedLevels({history, element}).empty();
        // An instance is not a solid itself; it passes its levels on to its contents. A closed
        // body without levels therefore counts inside an instance that reports at one.
        if (Gryph::HistoryID definition{}; Gryph::APIGetGroupReferencedHistoryReadOnly(history, element, definition))
            return HoldsSolidWithLevels(definition, hasLevels);
        Gryph::Measurement measurement;
        // Testing `hasLevels` first spares measuring elements that could not count anyway.
        return hasLevels && Gryph::APIMeasureReadOnly(history, element, measurement) && measurement.closed;
    });
}

} // namespace

double LevelData::getAreaForObjects(const GroupInstancePaths& objects) const {
    // One meter serves all objects, so instances of the same group at the same height and
    // orientation are measured once.
    Levels::FloorMeter meter;
    double sum = 0;
    for (const GroupInstancePath& object : Assignable(objects))
        sum += meter.AreaAt(elevation, object.GetFinalObjectHistoryID(), object.GetFinalHistoryTransform());
    return sum;
}

namespace Levels {

std::pair<bool, LevelData> GetLevelData(HistoryID history, LevelID level) {
    Gryph::LevelData stored;
    if (!Gryph::APIGetLevelDataReadOnly(history, level, stored))
        return {false, {}};
    // Asking for a single level brings the areas of all levels up to date first. A level to which
    // nothing is assigned has no entry and gets 0.
    const LevelAreas& areas = ModelAreas();
    return {true, {level, stored.name, stored.elevation, areas.contains(level) ? areas.at(level) : 0}};
}

bool SetLevelsToObjects(const std::vector<LevelID>& levels, const GroupInstancePaths& objects) {
    return InUndoStep(Tr("Assign Levels"), [&] {
        for (const GroupInstancePath& object : Assignable(objects)) {
            Require(Gryph::APISetObjectLevels(object.GetFinalHistoryID(), object.GetFinalObjectID(), levels));
            // An empty list clears the assignment but leaves the reporting flag as it was.
            if (!levels.empty())
                SetReporting(object.GetFinalObjectHistoryID(), true);
        }
    });
}

bool SetLevelsToSelectedObjects(HistoryID history, const std::vector<LevelID>& levels) {
    return history == Gryph::Model::kRootHistory && SetLevelsToObjects(levels, Selection::GetSelections());
}

bool GetLevelIDsFromSelectedObjects(HistoryID history, std::set<LevelID>& levels) {
    std::set<LevelID> found;
    for (const GroupInstancePath& object : Assignable(Selection::GetSelections())) {
        Gryph::ObjectIDs assigned;
        // The assignment is read directly rather than through GetReportedLevels, so levels of
        // objects that do not report are found too.
        Gryph::ReadOrDefault(
            Gryph::APIGetObjectLevelsReadOnly(object.GetFinalHistoryID(), object.GetFinalObjectID(), assigned));
        found.insert(assigned.begin(), assigned.end());
    }
    // Ids that are not levels in `history` are dropped before the result is judged.
    std::erase_if(found,
                  [&](LevelID level) { return !Gryph::Utils::IsObjectType(history, level, nObjectType::Level); });
    levels.insert(found.begin(), found.end());
    // The answer depends on what the selection has, not on whether `levels` grew: it is true even
    // if the caller's set held all of them before.
    return !found.empty();
}

// Only the flag changes. The assigned levels stay stored, so switching reporting on again brings
// the same areas back.
void SetReportAreaByLevelsOnSelection(bool report) {
    InUndoStep(Tr("Use Levels"), [&] {
        for (const GroupInstancePath& object : Assignable(Selection::GetSelections()))
            SetReporting(object.GetFinalObjectHistoryID(), report);
    });
}

// An object that reports at two levels counts at both: 400 at one and 300 at the other give 700.
double GetGrossArea() {
    return Sum(ModelAreas());
}

// This measures afresh instead of using the cache, as the objects may lie inside groups. Levels of
// an instance around a given object play no part: a body without levels adds 0 even if the
// instance holding it is assigned.
double GetAreaByLevels(const GroupInstancePaths& objects) {
    FloorMeter meter;
    LevelAreas areas;
    for (const GroupInstancePath& object : Assignable(objects))
        meter.AddAssignedAreas(object.GetFinalObjectHistoryID(), object.GetFinalHistoryTransform(), areas);
    return Sum(areas);
}

bool HasLevelsInProject(bool appliedToSolid) {
    constexpr HistoryID kRoot = Gryph::Model::kRootHistory;
    // The cheap test comes first, so the search through the groups runs only if there are levels.
    // It starts with false because nothing encloses the root.
    return !GetLevels(kRoot, false).empty() && (!appliedToSolid || HoldsSolidWithLevels(kRoot, false));
}

} // namespace Levels
} // namespace Velmo
