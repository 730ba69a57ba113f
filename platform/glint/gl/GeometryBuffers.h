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
    /// Of 16 bits where the vertices are few enough, which halves them; otherwise of 32.
    GlObject indices;
    GLenum indexType = GL_UNSIGNED_INT;
    std::vector<Range> surfaces; ///< Of `indices`, one for each surface of the geometry.
    GlObject lines;
    Range edges;
    Range leakingEdges;
    GlObject points;

    /// Where a range of `indices` begins, for glDrawElements.
    const void* IndexOffset(const Range& range) const;
};

} // namespace GN
