#pragma once

// The overlays that help the user find their way about the model.

#include "core/cameras/Camera.h"
#include "core/graphics/Overlay.h"

namespace Velmo::Graphics {

class ModelScene;

/// The working axes in red, green and blue, dashed on their negative sides.
Overlay MakeAxes(const Gryph::Transf3d& axes, const Camera& camera);

/// A compass in the bottom right corner.
Overlay MakeNorthArrow(const Camera& camera);

/// For each level, its name and elevation on an outline around the box.
Overlay MakeLevelMarkers(const Gryph::Interval3d& box, const Camera& camera);

/// The box of every group.
Overlay MakeGroupBoxes(ModelScene& model);

/// The dashed box of the group being edited, if any.
Overlay MakeEditedGroupBox(ModelScene& model);

} // namespace Velmo::Graphics
