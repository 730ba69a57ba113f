#include "glint/Geometry.h"

#include <glm/gtc/packing.hpp>

#include <algorithm>

namespace GN {
namespace {

template <class Line>
void AppendLines(std::vector<Line>& lines, const std::vector<Line>& others, const glm::vec3& shift) {
    for (Line line : others) {
        line.start += shift;
        line.end += shift;
        lines.push_back(line);
    }
}

} // namespace

PackedNormal::PackedNormal(const glm::vec3& normal) : bits(glm::packSnorm3x10_1x2(glm::vec4(normal, 0))) {}

glm::vec3 PackedNormal::Unpacked() const {
    return glm::unpackSnorm3x10_1x2(bits);
}

void Geometry::ComputeBounds() {
    bounds = {};
    for (const Vertex& vertex : vertices)
        bounds.Add(vertex.position);
    for (const Edge& edge : edges) {
        bounds.Add(edge.start);
        bounds.Add(edge.end);
    }
    for (const glm::vec3& point : points)
        bounds.Add(point);
}

Surface& Geometry::SurfaceFor(MaterialID front, MaterialID back, bool closed) {
    const auto found = std::ranges::find_if(surfaces, [&](const Surface& surface) {
        return surface.front == front && surface.back == back && surface.closed == closed;
    });
    return found != surfaces.end() ? *found : surfaces.emplace_back(Surface{front, back, closed, {}});
}

void Geometry::Append(const Geometry& other) {
    const glm::dvec3 offset = other.origin - origin;
    const glm::vec3 shift = offset;
    const auto firstVertex = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& vertex : other.vertices)
        vertices.emplace_back(vertex).position += shift;
    if (!looks.empty() || !other.looks.empty()) {
        looks.resize(firstVertex);
        if (other.looks.empty())
            looks.resize(vertices.size());
        else
            looks.insert(looks.end(), other.looks.begin(), other.looks.end());
    }
    for (const Surface& surface : other.surfaces) {
        std::vector<std::uint32_t>& indices = SurfaceFor(surface.front, surface.back, surface.closed).indices;
        for (const std::uint32_t index : surface.indices)
            indices.push_back(firstVertex + index);
    }
    AppendLines(edges, other.edges, shift);
    AppendLines(smoothEdges, other.smoothEdges, shift);
    AppendLines(leakingEdges, other.leakingEdges, shift);
    for (const glm::vec3& point : other.points)
        points.push_back(point + shift);
    vertexColors |= other.vertexColors;
    if (!other.bounds.IsEmpty())
        bounds.Add(Bounds{other.bounds.min + offset, other.bounds.max + offset});
}

} // namespace GN
