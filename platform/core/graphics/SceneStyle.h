#pragma once

#include "glint/Camera.h"
#include "glint/Style.h"

namespace Velmo::Graphics {

/// The view's camera, as the renderer takes it.
GN::Camera GetSceneCamera();

/// The visual style together with the sun, the working axes, the grid and the section planes, as the renderer takes
/// them.
GN::Style GetSceneStyle();

} // namespace Velmo::Graphics
