#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/math/Plane.h"
#include "gryph/model/Model.h"

#include <vector>

namespace Velmo {

struct Area;

namespace Graphics {
class Overlay;
}

/// `SectionPlanes::GetClippingPlanes` has a new answer.
extern const Message<> kSectionPlanesChanged;

/// A section plane is an instance of a marked group that holds its outline, so it is moved, copied, hidden, undone
/// and saved like any other object. It cuts away what lies on the side that its Z axis points to.
namespace SectionPlanes {

/// Adds a plane to the root history: a square of this width on the XY plane of `placement`.
Gryph::Result Add(const Gryph::Transf3d& placement, double width, Gryph::ObjectID& instance);
bool IsSectionPlane(const Gryph::ObjectHistoryID& instance);
/// Whether the history is the group that section planes place, in any model, such as one being exported.
bool IsDefinition(const Gryph::History& history);

/// The planes that are not hidden, in the world. Their normals point to the side that is cut away.
const std::vector<Gryph::Plane>& GetClippingPlanes();

/// The frame of such a square, with arrows that show the way one looks at the cut.
void Draw(Graphics::Overlay& overlay, const Gryph::Transf3d& placement, double width);

Area GetArea();

} // namespace SectionPlanes
} // namespace Velmo
