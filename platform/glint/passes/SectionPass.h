#pragma once

#include "glint/passes/DrawList.h"

namespace GN {

/// Fills the solids that the section planes cut open. Needs a stencil buffer.
void DrawSectionCaps(const Frame& frame, const DrawList& list);

/// Draws the lines along which the section planes cut surfaces.
void DrawSectionOutlines(const Frame& frame, const DrawList& list);

} // namespace GN
