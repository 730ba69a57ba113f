/*
 * Cuts elements horizontally at level elevations and sums the areas of the cuts. AddAssignedAreas
 * decides which levels concern an element and what it holds, and AreaAt measures at one elevation,
 * going through DefinitionAreaAt for instances. Both descend into groups, multiplying the
 * placements on the way down, and share what the meter remembers about definitions.
 */
#include "core/levels/FloorMeter.h"

#include "gryph/Levels.h"
#include "gryph/Measures.h"
#include "gryph/Utils.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <optional>

namespace Velmo::Levels {

using namespace Gryph;

namespace {

struct PlacedGroup {
    HistoryID definition;
    Transf3d transform;
};

/// Nothing unless the element is an instance.
std::optional<PlacedGroup> PlacementOf(const ObjectHistoryID& element) {
    const History& history = CurrentModel().Get(element.history);
    const auto* instance = history.FindData<InstanceData>(element.object);
    if (!instance)
        return std::nullopt;
    return PlacedGroup{DefinitionOf(history, element.object)->Id(), instance->transform};
}

} // namespace

// An assignment stays stored while reporting is off, but then the result is empty.
ObjectIDs GetReportedLevels(const ObjectHistoryID& object) {
    ObjectIDs levels;
    const auto* properties = FindAttribute<PropertiesData>(CurrentModel().Get(object.history), object.object);
    if (properties && properties->reportAreaByLevel)
        Gryph::ReadOrDefault(APIGetObjectLevelsReadOnly(object.history, object.object, levels));
    return levels;
}

double FloorMeter::AreaAt(double elevation, const ObjectHistoryID& element, const Transf3d& toWorld) {
    // This stands before the instance test, so a hidden instance hides its contents too.
    if (Utils::IsObjectHidden(element.history, element.object))
        return 0;
    if (const auto placement = PlacementOf(element))
        return DefinitionAreaAt(elevation, placement->definition, toWorld * placement->transform);
    Section section;
    if (!Utils::IsObjectType(element.history, element.object, nObjectType::Image))
        Gryph::ReadOrDefault(
            APIGetHorizontalSectionReadOnly(element.history, element.object, elevation, section, toWorld));
    return section.area;
}

double FloorMeter::DefinitionAreaAt(double elevation, HistoryID definition, Transf3d toWorld) {
    // Sliding a group sideways does not change its floors, so a whole array of instances is measured once.
    const Point3d origin = toWorld.origin();
    // Only x and y are dropped, as the height decides where the cut falls. Instances at (10, 0, 3)
    // and (50, 20, 3) share the entry for (0, 0, 3); one at height 13 gets its own.
    toWorld = Transf3d::translation({-origin.x, -origin.y, 0}) * toWorld;
    // The recursion below adds entries for nested groups while this one is held, which a std::map
    // allows without invalidating the iterator.
    const auto [entry, isNew] = definitionAreas.try_emplace({definition, elevation, toWorld.values}, 0.0);
    if (isNew)
        for (const ObjectID element : CurrentModel().Get(definition).Elements())
            entry->second += AreaAt(elevation, {definition, element}, toWorld);
    return entry->second;
}

void FloorMeter::AddAssignedAreas(const ObjectHistoryID& element, const Transf3d& toWorld, LevelAreas& areas,
                                  ObjectIDs counted) {
    for (const ObjectID level : GetReportedLevels(element)) {
        const auto* data = CurrentModel().Root().FindData<Gryph::LevelData>(level);
        // If an instance reports at level A and a body in it at A and B, A already includes the
        // body through the instance, so the body adds only B. `counted` is passed by value, so
        // siblings do not affect each other.
        if (data && std::ranges::count(counted, level) == 0) {
            areas[level] += AreaAt(data->elevation, element, toWorld);
            counted.push_back(level);
        }
    }
    const auto placement = PlacementOf(element);
    if (!placement || !HoldsAssignedObjects(placement->definition) ||
        Utils::IsObjectHidden(element.history, element.object))
        return;
    for (const ObjectID inner : CurrentModel().Get(placement->definition).Elements())
        AddAssignedAreas({placement->definition, inner}, toWorld * placement->transform, areas, counted);
}

bool FloorMeter::HoldsAssignedObjects(HistoryID definition) {
    const auto [entry, isNew] = holdsAssigned.try_emplace(definition, false);
    if (isNew) {
        const History& history = CurrentModel().Get(definition);
        // This looks for assignments, not for reporting, so true means only that the contents are
        // worth walking.
        entry->second = !history.AllOfType(nObjectType::LevelAttribute).empty() ||
                        std::ranges::any_of(history.AllOfType(nObjectType::Group), [&](ObjectID group) {
                            return HoldsAssignedObjects(history.DataOf<GroupData>(group).history);
                        });
    }
    return entry->second;
}

} // namespace Velmo::Levels
