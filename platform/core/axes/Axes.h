#pragma once

#include "core/messages/Message.h"
#include "gryph/Result.h"
#include "gryph/math/Transf3d.h"

namespace Velmo {

struct Area;

/// The working axes have changed, or another group's are now in use.
extern const Message<> kLCSChanged;

/// The working axes of the group being edited, which the grid, the work plane and inference follow.
namespace Axes {

/// In the world, of unit length and at right angles.
Gryph::Transf3d GetWorkingAxes();
/// Both are edits of the model.
Gryph::Result SetWorkingAxes(const Gryph::Transf3d& axesInWorld);
Gryph::Result ResetWorkingAxes();

Area GetArea();

} // namespace Axes
} // namespace Velmo
