#pragma once

#include "glint/passes/Frame.h"

namespace GN {

/// Fills what the opaque surfaces left empty with sky and ground, and draws the work plane.
void DrawBackdrop(const Frame& frame);

} // namespace GN
