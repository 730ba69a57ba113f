#pragma once

#include "glint/gl/Attributes.h"
#include "glint/gl/Program.h"
#include "glint/gl/UploadCache.h"

namespace GN {

/// A run of vertices or indices in a buffer.
struct Range {
    GLint first = 0;
    GLsizei count = 0;
};

/// A geometry on the graphics card.
struct GeometryBuffers {
    /// With `full`, the vertices are SurfaceVertex, and otherwise Vertex. With `pinned`, the buffers are the
    /// geometry's own memory wherever it is laid out as they are (GL_AMD_pinned_memory), rather than a copy of it:
    /// the vertices unless `full`, the indices of each surface, and the ends of the edges unless there are leaking
    /// ones. A rasteriser that runs on the processor, whose buffers are in memory too, thus holds them once. Such
    /// buffers need not hold the geometry: only drawing reads them, in the draw call, and what is drawn is held by the
    /// scene or an overlay; once the geometry is gone, the cache frees them at its next sweep.
    GeometryBuffers(const Geometry& geometry, bool full, bool pinned);
    /// The buffers of the geometry in the cache, uploaded again with all the attributes of its vertices where `full`
    /// asks for them and they lack them.
    static GeometryBuffers& Of(UploadCache<Geometry, GeometryBuffers>& cache,
                               const std::shared_ptr<const Geometry>& geometry, bool full, bool pinned);

    /// Whether the vertices have their looks, or only their positions and normals.
    bool full;
    /// Those of the geometry, whose lines end at them.
    GlObject vertices;
    /// Of 16 bits where the vertices are few enough, which halves them; otherwise of 32.
    GlObject indices;
    GLenum indexType = GL_UNSIGNED_INT;
    /// Where the buffers are the geometry's memory, one for each surface, which holds its own indices in their own
    /// width; `indices` is then empty.
    std::vector<GlObject> surfaceIndices;
    std::vector<GLenum> surfaceIndexTypes;
    /// Of `indices`, or of `surfaceIndices`, one for each surface of the geometry.
    std::vector<Range> surfaces;
    /// Lines are the indices of their two ends among `vertices`, which the line effect reads as textures, with a
    /// colour for each line, or a single one that stands for none.
    GlObject lineEnds, lineColors;
    GlObject vertexTexture, lineEndTexture, lineColorTexture;
    Range edges;        ///< Of `lineEnds`.
    Range leakingEdges; ///< Of `lineEnds`.
    GlObject points;

    /// Makes the indices of a surface the source of glDrawElements.
    void BindIndices(std::size_t surface) const;
    /// The type of a surface's indices and where its range of them begins, for glDrawElements.
    GLenum IndexType(std::size_t surface) const;
    const void* IndexOffset(std::size_t surface) const;
    /// Makes `vertices` the source of per-vertex attributes.
    void BindVertices() const;
    /// Makes the lines the source of the line effect's indexed variant, in use as `program`, which draws them with
    /// glDrawArrays.
    void BindLines(Program& program) const;
};

} // namespace GN
