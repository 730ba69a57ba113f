#pragma once

#include "glint/gl/Attributes.h"

namespace GN {

/// A run of vertices or indices in a buffer.
struct Range {
    GLint first = 0;
    GLsizei count = 0;
};

/// A geometry on the graphics card.
struct GeometryBuffers {
    explicit GeometryBuffers(const Geometry& geometry);

    GlObject vertices;
    GlObject indices;
    std::vector<Range> surfaces; ///< Of `indices`, one for each surface of the geometry.
    GlObject lines;
    Range edges;
    Range leakingEdges;
    GlObject points;
};

} // namespace GN
