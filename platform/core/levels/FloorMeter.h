#pragma once

#include "gryph/GroupInstancePath.h"

#include <array>
#include <map>
#include <tuple>

namespace Velmo::Levels {

/// Square feet by level.
using LevelAreas = std::map<Gryph::ObjectID, double>;

/// The levels at which an object reports its area, ascending.
Gryph::ObjectIDs GetReportedLevels(const Gryph::ObjectHistoryID& object);

/// Measures floors as horizontal sections, leaving out what lies on hidden layers. It remembers what it learns about
/// group definitions, so it must not outlive a change of the model.
class FloorMeter {
public:
    /// The floor of an element at an elevation. `toWorld` places the element's history.
    double AreaAt(double elevation, const Gryph::ObjectHistoryID& element, const Gryph::Transf3d& toWorld);

    /// Adds the floors of an element, and of what it holds, at the levels they are assigned to. `counted` are the
    /// levels at which an enclosing instance has counted all of it already.
    void AddAssignedAreas(const Gryph::ObjectHistoryID& element, const Gryph::Transf3d& toWorld, LevelAreas& areas,
                          Gryph::ObjectIDs counted = {});

private:
    double DefinitionAreaAt(double elevation, Gryph::HistoryID definition, Gryph::Transf3d toWorld);
    bool HoldsAssignedObjects(Gryph::HistoryID definition);

    std::map<std::tuple<Gryph::HistoryID, double, std::array<double, 16>>, double> definitionAreas;
    std::map<Gryph::HistoryID, bool> holdsAssigned;
};

} // namespace Velmo::Levels
