/*
 * Builds batches of geometry and merges one into another. Surfaces and edge lists both keep their
 * indices in VertexIndices, which stays in 16 bits until an index above 65,535 arrives and then
 * moves them all to 32. A merge rebases what it copies: indices go up by the number of vertices
 * already here, and positions move by the difference of the two origins. Optional per-item data is
 * padded so that it stays in step with its vertices or edges.
 */
#include "glint/Geometry.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>

namespace GN {
namespace {

/// Appends what `other` holds of one item for each of its `count` own, or plain ones, where either holds some. The
/// first `before` own lack theirs where `items` is empty.
template <class Item>
void AppendOptional(std::vector<Item>& items, std::size_t before, const std::vector<Item>& other, std::size_t count,
                    const Item& plain) {
    // Two batches without the data stay without it, which costs no memory.
    if (items.empty() && other.empty())
        return;
    // Pads only if the own items were missing. With 4 own vertices without looks and 3 that have
    // them, this makes 4 plain looks and the insertion below brings them to 7.
    items.resize(before, plain);
    if (other.empty())
        items.resize(before + count, plain);
    else
        items.insert(items.end(), other.begin(), other.end());
}

void AppendEdges(EdgeList& edges, const EdgeList& others, std::uint32_t firstVertex) {
    for (const Edge& edge : others)
        edges.push_back({firstVertex + edge.start, firstVertex + edge.end});
}

} // namespace

VertexIndices::VertexIndices(std::initializer_list<std::uint32_t> indices) {
    reserve(indices.size());
    for (const std::uint32_t index : indices)
        push_back(index);
}

bool VertexIndices::operator==(const VertexIndices& other) const {
    return size() == other.size() && std::ranges::equal(*this, other);
}

void VertexIndices::reserve(std::size_t count) {
    if (wide)
        wides.reserve(count);
    else
        narrows.reserve(count);
}

void VertexIndices::PushWide(std::uint32_t index) {
    // Takes over the room reserved so far, and at least enough for the index about to be added.
    wides.reserve(std::max(narrows.capacity(), narrows.size() + 1));
    wides.assign(narrows.begin(), narrows.end());
    narrows = {};
    wide = true;
    wides.push_back(index);
}

EdgeList::EdgeList(std::initializer_list<Edge> edges) {
    reserve(edges.size());
    for (const Edge& edge : edges)
        push_back(edge);
}

// The 2 bits left over hold 0. Each component is clamped to -1 to 1 and not normalised, so the
// vector must have unit length already.
PackedNormal::PackedNormal(const glm::vec3& normal) : bits(glm::packSnorm3x10_1x2(glm::vec4(normal, 0))) {}

glm::vec3 PackedNormal::Unpacked() const {
    return glm::unpackSnorm3x10_1x2(bits);
}

void Geometry::ComputeBounds() {
    bounds = {};
    for (const Vertex& vertex : vertices)
        bounds.Add(vertex.position);
    for (const glm::vec3& point : points)
        bounds.Add(point);
}

// The reference points into `surfaces`, so a later call that adds a surface can invalidate it;
// Append asks anew for each surface.
Surface& Geometry::SurfaceFor(MaterialID front, MaterialID back, bool closed, bool planar) {
    const auto found = std::ranges::find_if(surfaces, [&](const Surface& surface) {
        return surface.front == front && surface.back == back && surface.closed == closed && surface.planar == planar;
    });
    return found != surfaces.end() ? *found : surfaces.emplace_back(Surface{front, back, closed, planar, {}});
}

void Geometry::Append(const Geometry& other) {
    // Subtracted in double and only then narrowed: near 1,000,000 a float moves in steps of 1/16,
    // so origins 0.01 apart would seem equal.
    const glm::dvec3 offset = other.origin - origin;
    const glm::vec3 shift = offset;
    // Taken before the vertices grow. With 100 vertices here, index 5 of the other geometry
    // becomes 105.
    const auto firstVertex = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& vertex : other.vertices)
        vertices.emplace_back(vertex).position += shift;
    AppendOptional(looks, firstVertex, other.looks, other.vertices.size(), VertexLook{});
    for (const Surface& surface : other.surfaces) {
        VertexIndices& indices = SurfaceFor(surface.front, surface.back, surface.closed, surface.planar).indices;
        for (const std::uint32_t index : surface.indices)
            indices.push_back(firstVertex + index);
    }
    // Must come before the edges are appended, as `edges.size()` still has to count the own ones
    // alone.
    AppendOptional(edgeColors, edges.size(), other.edgeColors, other.edges.size(), glm::u8vec4(0));
    AppendEdges(edges, other.edges, firstVertex);
    for (SmoothEdge edge : other.smoothEdges) {
        edge.start += shift;
        edge.end += shift;
        smoothEdges.push_back(edge);
    }
    AppendEdges(leakingEdges, other.leakingEdges, firstVertex);
    for (const glm::vec3& point : other.points)
        points.push_back(point + shift);
    // Vertices padded with plain looks are white, which leaves the material's colour as it is.
    vertexColors |= other.vertexColors;
    // Uses the other's stored box, so its ComputeBounds must have run before.
    if (!other.bounds.IsEmpty())
        bounds.Add(Bounds{other.bounds.min + offset, other.bounds.max + offset});
}

} // namespace GN
