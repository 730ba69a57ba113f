#pragma once

#include "glint/passes/Frame.h"

namespace GN {

/// The look of lines. Lengths are in logical pixels.
struct Pen {
    Color color; ///< For lines without a colour of their own; its alpha applies to all.
    float width = 1;
    float overshoot = 0;
    float dashLength = 0;
    float wobble = 0;
    int stroke = 0; ///< Which pass over a wobbly line this is.

    /// Puts the line effect in use, with this look. Lines with colours of their own show them.
    Program& Use(const Frame& frame, const glm::dmat4& projection, std::size_t variant) const;
};

/// Draws lines that are in the frame's space and are not kept, with the pen in use.
void DrawTransientLines(const std::vector<LineVertex>& vertices);

} // namespace GN
