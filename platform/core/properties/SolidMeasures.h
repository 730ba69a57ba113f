#pragma once

#include "core/levels/FloorMeter.h"
#include "core/properties/SelectedProperties.h"
#include "gryph/Measures.h"

#include <chrono>

namespace Velmo {

/// The volume, surface area, area by level and material of bodies, meshes and instances, measured a slice at a time,
/// so that a large selection can be measured between the window's other work.
class SolidMeasures {
public:
    using Clock = std::chrono::steady_clock;

    explicit SolidMeasures(Gryph::GroupInstancePaths solids);
    /// Shares the list, as a large selection's properties hand it over.
    explicit SolidMeasures(std::shared_ptr<const Gryph::GroupInstancePaths> solids);

    /// Measures on until all are measured or the deadline has passed, and says whether all are. The model must not
    /// change in between: a changed model needs a new measure.
    bool MeasureUntil(Clock::time_point deadline);
    bool IsDone() const { return next == solids->size(); }
    /// Puts the totals, of all the solids once IsDone(), into the record's measures and material.
    void Describe(SelectedProperties& record) const;
    /// Lets go of the solids once they are all measured; the totals stay, and so does IsDone().
    void Forget() {
        solids = std::make_shared<const Gryph::GroupInstancePaths>();
        next = 0;
    }

private:
    std::shared_ptr<const Gryph::GroupInstancePaths> solids;
    std::size_t next = 0;
    Gryph::Measurement total{.closed = true};
    Levels::FloorMeter meter;
    Levels::LevelAreas areas;
    /// The material of the first solid, whether another has another, and the first that is a material.
    std::optional<Gryph::ObjectID> firstMaterial;
    bool multipleMaterials = false;
    Gryph::ObjectID materialFound = Gryph::INVALID_ID;
};

} // namespace Velmo
