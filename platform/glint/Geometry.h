#pragma once

#include "glint/Bounds.h"
#include "glint/Material.h"

#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <vector>

namespace GN {

/// A direction of unit length in 32 bits: three signed fractions of 10 bits, as OpenGL reads GL_INT_2_10_10_10_REV.
/// It keeps the axes exact and other directions to within a thousandth.
struct PackedNormal {
    std::uint32_t bits = 0;

    PackedNormal() = default;
    /// Implicit, so that a vertex is written as with a plain vector.
    PackedNormal(const glm::vec3& normal);
    glm::vec3 Unpacked() const;
};

/// A corner of a triangle: where it lies and which way its surface faces. It is 16 bytes, as large geometries are held
/// here and once more on the graphics card.
struct Vertex {
    glm::vec3 position;
    PackedNormal normal;
};
static_assert(sizeof(Vertex) == 16);

/// What a corner shows besides its shape. Only a material with a picture, colours of the vertices and the id view read
/// it.
struct VertexLook {
    glm::vec4 uv{0};        ///< Texture coordinates of the front (x, y) and of the back (z, w).
    glm::u8vec4 color{255}; ///< Multiplies the material's colour where the geometry has `vertexColors`.
    std::uint32_t id = 0;   ///< Gives the surface its colour in the id view.
};

/// Triangles that share their materials. They are counter-clockwise seen from the front.
struct Surface {
    MaterialID front = kDefaultMaterial;
    MaterialID back = kDefaultMaterial;
    bool closed = false; ///< They bound solids, so their backs show only where a section cuts them open.
    std::vector<std::uint32_t> indices;
};

/// A line between two vertices of its geometry. An end that is no corner of a triangle is a vertex that no triangle
/// uses.
struct Edge {
    std::uint32_t start;
    std::uint32_t end;
};

/// A line inside a curved surface, drawn only where the surface turns away from the eye.
struct SmoothEdge {
    glm::vec3 start;
    glm::vec3 end;
    glm::vec3 leftNormal;
    glm::vec3 rightNormal;
};

/// A batch of surfaces, lines and points. It is uploaded once and never changes: an edit replaces it.
struct Geometry {
    glm::dvec3 origin{0}; ///< Positions are relative to this, which keeps them precise far from the world's origin.
    std::vector<Vertex> vertices;
    /// One for each vertex, or none, which reads as texture coordinates of 0, white and id 0: a geometry that shows no
    /// picture, no colours of its vertices and no ids needs none.
    std::vector<VertexLook> looks;
    std::vector<Surface> surfaces;
    std::vector<Edge> edges; ///< Lines that are always drawn.
    /// One for each of `edges`, or none; alpha 0 stands for the style's edge colour, as does none.
    std::vector<glm::u8vec4> edgeColors;
    std::vector<SmoothEdge> smoothEdges;
    std::vector<Edge> leakingEdges; ///< Shown by the watertightness diagnostic.
    std::vector<glm::vec3> points;
    bool vertexColors = false;
    bool uvsInTiles = false; ///< Texture coordinates count images rather than lengths.
    Bounds bounds;           ///< Relative to the origin; see ComputeBounds.

    /// Sets `bounds`; call it once the geometry is complete.
    void ComputeBounds();
    /// The surface with these properties, added if there is none yet.
    Surface& SurfaceFor(MaterialID front, MaterialID back, bool closed);
    /// Adds a copy of another geometry, and its bounds. Where only one of them has looks or colours of its edges, the
    /// other's get plain ones.
    void Append(const Geometry& other);
};

} // namespace GN
