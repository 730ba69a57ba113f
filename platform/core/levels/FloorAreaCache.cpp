/*
 * Keeps the floor areas of the root's elements and their sums by level, and measures late: a model
 * change only marks what is out of date, and the next GetAreas does the work. Marks come in
 * through the observer and NoteChange; Update takes them, measures with a FloorMeter and rebuilds
 * the totals.
 */
#include "core/levels/FloorAreaCache.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Velmo::Levels {

using namespace Gryph;

FloorAreaCache::FloorAreaCache()
    : observer(
          [this](const std::vector<ModelChangeData>& changes) {
              for (const ModelChangeData& change : changes)
                  NoteChange(change);
          },
          ModelObserver::Role::Cache) {}

const LevelAreas& FloorAreaCache::GetAreas() {
    if (allStale || !stale.empty())
        Update();
    return totals;
}

FloorAreaCache::Setting FloorAreaCache::ReadSetting() {
    const History& root = CurrentModel().Root();
    Setting current;
    for (const ObjectID level : root.AllOfType(nObjectType::Level))
        current.elevations[level] = root.DataOf<Gryph::LevelData>(level).elevation;
    for (const ObjectID layer : root.AllOfType(nObjectType::Layer))
        if (!root.DataOf<Gryph::LayerData>(layer).displayed)
            current.hiddenLayers.push_back(layer);
    return current;
}

void FloorAreaCache::NoteChange(const ModelChangeData& change) {
    // A group's definition can be placed by any number of root elements, so a change outside the
    // root cannot be narrowed down to a few.
    if (change.history != Model::kRootHistory || (!change.HasDeltas() && change.kind != ChangeKind::Transient))
        allStale = true;
    else if (!allStale)
        UniteAscending(stale, change.touched);
}

void FloorAreaCache::Update() {
    const History& root = CurrentModel().Root();
    ObjectIDs elements = std::exchange(stale, {});
    if (Setting current = ReadSetting(); allStale || current != setting) {
        setting = std::move(current);
        areasByElement.clear();
        // Without levels in the root AddAssignedAreas finds no elevation to cut at, so measuring
        // is skipped.
        elements = setting.elevations.empty() ? ObjectIDs() : root.Elements();
    }
    allStale = false;

    FloorMeter meter;
    for (const ObjectID element : elements) {
        LevelAreas areas;
        if (IsElement(root.TypeOf(element)))
            meter.AddAssignedAreas({root.Id(), element}, Transf3d::kIdentity, areas);
        // This also drops an element that was deleted or has lost its levels.
        if (areas.empty())
            areasByElement.erase(element);
        else
            areasByElement[element] = std::move(areas);
    }

    totals.clear();
    for (const auto& [element, areas] : areasByElement)
        for (const auto& [level, area] : areas)
            totals[level] += area;
}

} // namespace Velmo::Levels
