#pragma once

#include "core/levels/FloorMeter.h"
#include "gryph/model/Model.h"

#include <unordered_map>

namespace Velmo::Levels {

/// The areas of the current model's levels. After an edit in the root only the elements that it touched are measured
/// again; a change of the levels, of layer visibility or inside a group measures all.
class FloorAreaCache {
public:
    FloorAreaCache();

    const LevelAreas& GetAreas();

private:
    /// What every element's floors depend on.
    struct Setting {
        std::map<Gryph::ObjectID, double> elevations;
        Gryph::ObjectIDs hiddenLayers;
        bool operator==(const Setting&) const = default;
    };

    static Setting ReadSetting();
    void NoteChange(const Gryph::ModelChangeData& change);
    void Update();

    Setting setting;
    /// Only those elements of the root that have floors.
    std::unordered_map<Gryph::ObjectID, LevelAreas> areasByElement;
    LevelAreas totals;
    bool allStale = true;
    Gryph::ObjectIDs stale; ///< Ascending.
    Gryph::ModelObserver observer;
};

} // namespace Velmo::Levels
