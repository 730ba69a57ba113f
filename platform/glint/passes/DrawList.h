#pragma once

#include "glint/passes/Frame.h"

#include <span>

namespace GN {

/// Placements of one geometry that one instanced call can draw.
struct Batch {
    const Geometry* geometry;
    const GeometryBuffers* buffers;
    MaterialID material;
    bool dimmed;
    bool mirrored;
    std::size_t firstInstance = 0;
    GLsizei instanceCount = 0;
    bool mayHoldEye = false; ///< The eye may be inside one of its solids.
    double depth = 0;        ///< Of the nearest placement's centre.
    /// Where the model draws the highlight of the batch's node.
    const ModelHighlight* highlight = nullptr;
};

/// What lies in view, as batches from near to far.
class DrawList {
public:
    /// Leaves out the placements that lie beside the projection's picture or are cut away by a section.
    DrawList(const Frame& frame, const glm::dmat4& worldToClip);

    const std::vector<Batch>& Batches() const { return batches; }
    /// From a batch's positions into the frame's space.
    std::span<const glm::dmat4> TransformsOf(const Batch& batch) const;

    /// The materials of a surface's sides in this batch; null for the default.
    const Material* FrontOf(const Batch& batch, const Surface& surface) const;
    const Material* BackOf(const Batch& batch, const Surface& surface) const;

    /// These draw all instances with the program in use. `culled` is GL_BACK, GL_FRONT or GL_NONE.
    void DrawSurface(const Batch& batch, std::size_t surface, GLenum culled) const;
    /// With the line effect's indexed variant in use as `program`.
    void DrawLines(const Batch& batch, const Range& range, Program& program) const;
    void DrawPoints(const Batch& batch) const;

private:
    void AddNode(const Frame& frame, const Node& node, const std::vector<glm::dvec4>& planes);

    const Scene& scene;
    DrawnWork& work;
    std::vector<Batch> batches;
    std::vector<glm::dmat4> transforms;
    GlObject instances;
};

/// The factors that turn a geometry's texture coordinates into tiles of a material.
glm::vec2 TileScale(const Geometry& geometry, const Material& material);

} // namespace GN
