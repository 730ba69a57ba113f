#pragma once

#include "glint/Bounds.h"
#include "glint/Material.h"

#include <glm/gtc/type_precision.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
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

/// Reads the items of a container that answers them by value, one by one.
template <class Container, class Value>
class ItemIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using reference = Value;
    using pointer = void;

    ItemIterator() = default;
    ItemIterator(const Container& items, std::size_t at) : items(&items), at(at) {}

    Value operator*() const { return (*items)[at]; }
    ItemIterator& operator++() {
        ++at;
        return *this;
    }
    ItemIterator operator++(int) {
        ItemIterator before = *this;
        ++at;
        return before;
    }
    bool operator==(const ItemIterator& other) const { return at == other.at; }

private:
    const Container* items = nullptr;
    std::size_t at = 0;
};

/// Indices of vertices, held in 16 bits while every one of them fits and in 32 once one does not. Most geometries have
/// fewer than 65,536 vertices, and so keep their triangles and lines in half the room, here and on the graphics card.
class VertexIndices {
public:
    using const_iterator = ItemIterator<VertexIndices, std::uint32_t>;

    VertexIndices() = default;
    VertexIndices(std::initializer_list<std::uint32_t> indices);

    std::size_t size() const { return wide ? wides.size() : narrows.size(); }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t i) const { return wide ? wides[i] : narrows[i]; }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }
    bool operator==(const VertexIndices& other) const;

    void push_back(std::uint32_t index) {
        if (wide)
            wides.push_back(index);
        else if (index <= kMostNarrow)
            narrows.push_back(static_cast<std::uint16_t>(index));
        else
            PushWide(index);
    }
    /// Room for this many in all, in the width they have now; widening keeps it.
    void reserve(std::size_t count);

    /// Whether they are held in 32 bits, as a buffer of them is read.
    bool IsWide() const { return wide; }
    const void* Data() const { return wide ? static_cast<const void*>(wides.data()) : narrows.data(); }
    std::size_t Bytes() const {
        return wide ? wides.size() * sizeof(std::uint32_t) : narrows.size() * sizeof(std::uint16_t);
    }

private:
    static constexpr std::uint32_t kMostNarrow = 0xffff;

    void PushWide(std::uint32_t index);

    bool wide = false;
    std::vector<std::uint16_t> narrows;
    std::vector<std::uint32_t> wides;
};

/// Triangles that share their materials. They are counter-clockwise seen from the front.
struct Surface {
    MaterialID front = kDefaultMaterial;
    MaterialID back = kDefaultMaterial;
    bool closed = false; ///< They bound solids, so their backs show only where a section cuts them open.
    /// Each triangle lies in a plane and is shaded with its normal, so the normals of its vertices are not read, and
    /// its corners may be those of other such triangles that meet there: a box then needs 8 vertices rather than 24.
    bool planar = false;
    VertexIndices indices;
};

/// A line between two vertices of its geometry. An end that is no corner of a triangle is a vertex that no triangle
/// uses.
struct Edge {
    std::uint32_t start;
    std::uint32_t end;

    bool operator==(const Edge&) const = default;
};

/// Lines, each held as the indices of its two ends, which the line effect reads as they lie here.
class EdgeList {
public:
    using const_iterator = ItemIterator<EdgeList, Edge>;

    EdgeList() = default;
    EdgeList(std::initializer_list<Edge> edges);

    std::size_t size() const { return ends.size() / 2; }
    bool empty() const { return ends.empty(); }
    Edge operator[](std::size_t i) const { return {ends[2 * i], ends[2 * i + 1]}; }
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }
    bool operator==(const EdgeList&) const = default;

    void push_back(const Edge& edge) {
        ends.push_back(edge.start);
        ends.push_back(edge.end);
    }
    void reserve(std::size_t count) { ends.reserve(2 * count); }

    /// The ends of the lines in turn.
    const VertexIndices& Ends() const { return ends; }

private:
    VertexIndices ends;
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
    EdgeList edges; ///< Lines that are always drawn.
    /// One for each of `edges`, or none; alpha 0 stands for the style's edge colour, as does none.
    std::vector<glm::u8vec4> edgeColors;
    std::vector<SmoothEdge> smoothEdges;
    EdgeList leakingEdges; ///< Shown by the watertightness diagnostic.
    std::vector<glm::vec3> points;
    bool vertexColors = false;
    bool uvsInTiles = false; ///< Texture coordinates count images rather than lengths.
    Bounds bounds;           ///< Relative to the origin; see ComputeBounds.

    /// Sets `bounds`; call it once the geometry is complete.
    void ComputeBounds();
    /// The surface with these properties, added if there is none yet.
    Surface& SurfaceFor(MaterialID front, MaterialID back, bool closed, bool planar = false);
    /// Adds a copy of another geometry, and its bounds. Where only one of them has looks or colours of its edges, the
    /// other's get plain ones.
    void Append(const Geometry& other);
};

} // namespace GN
