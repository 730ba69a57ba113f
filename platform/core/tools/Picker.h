#pragma once

#include "gryph/ObjectTypeFilter.h"
#include "gryph/inference/InputPointFinder.h"
#include "gryph/picking/Picking.h"

/// What lies at a position of the view. What is hidden or cut away by a section plane is never found.
namespace Velmo::Picker {

/// The face, mesh or image under the position, in any group.
std::optional<Gryph::PickHit> PickSurface(const Gryph::Point2d& position, bool includeLocked = true);

/// What the pointer could snap to, in any group and on any layer.
Gryph::Surroundings LookAround(const Gryph::Point2d& position);

struct Pick {
    /// Of the group being edited: one object, or a face or edge with its smooth neighbours.
    Gryph::ObjectIDs objects;
    /// Where it was hit.
    Gryph::PickHit hit;
};

/// What a click selects: a vertex before an edge before a surface, or the instance or body that holds it.
std::optional<Pick> PickObject(const Gryph::Point2d& position, const Gryph::Utils::ObjectTypeFilter& filter);

/// The objects of the group being edited that lie wholly inside an outline in the view, covered or not. Of a body
/// that is only partly inside, these are its faces, and the edges and vertices that belong to none of those.
Gryph::ObjectIDs PickInside(const std::vector<Gryph::Point2d>& outline, const Gryph::Utils::ObjectTypeFilter& filter);

/// The elements of the group being edited that are neither hidden nor locked.
Gryph::ObjectIDs GetPickableElements();

} // namespace Velmo::Picker
