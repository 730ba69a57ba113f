#pragma once

#include "glint/passes/DrawList.h"

namespace GN {

/// Draws edges, silhouettes, points and the watertightness diagnostic over the finished surfaces.
void DrawEdges(const Frame& frame, const DrawList& list);
/// Draws the lines of the highlights that the model draws (Batch::highlight), over everything else, as their overlay
/// would.
void DrawHighlightedEdges(const Frame& frame, const DrawList& list);

} // namespace GN
