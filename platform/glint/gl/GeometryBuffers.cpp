#include "glint/gl/GeometryBuffers.h"

namespace GN {
namespace {

Range AppendLines(std::vector<LineVertex>& vertices, const std::vector<Edge>& edges) {
    const Range range{static_cast<GLint>(vertices.size()), static_cast<GLsizei>(2 * edges.size())};
    vertices.reserve(vertices.size() + range.count);
    for (const Edge& edge : edges)
        AppendLine(vertices, edge);
    return range;
}

} // namespace

GeometryBuffers::GeometryBuffers(const Geometry& geometry) : vertices(MakeBuffer(geometry.vertices)) {
    std::vector<std::uint32_t> allIndices;
    for (const Surface& surface : geometry.surfaces) {
        surfaces.push_back({static_cast<GLint>(allIndices.size()), static_cast<GLsizei>(surface.indices.size())});
        allIndices.insert(allIndices.end(), surface.indices.begin(), surface.indices.end());
    }
    indices = MakeBuffer(allIndices);

    std::vector<LineVertex> lineVertices;
    edges = AppendLines(lineVertices, geometry.edges);
    leakingEdges = AppendLines(lineVertices, geometry.leakingEdges);
    lines = MakeBuffer(lineVertices);

    std::vector<FlatVertex> pointVertices;
    for (const glm::vec3& point : geometry.points)
        pointVertices.push_back({point});
    if (!pointVertices.empty())
        points = MakeBuffer(pointVertices);
}

} // namespace GN
