#pragma once

#include "glint/Geometry.h"
#include "gryph/model/History.h"

namespace Velmo::Graphics {

/// What the renderer draws for a body, a mesh or an image, in its history's coordinates. An image's surface has the
/// material that goes by the image's own id.
GN::Geometry BuildGeometry(const Gryph::History& history, const Gryph::Record& element);

} // namespace Velmo::Graphics
