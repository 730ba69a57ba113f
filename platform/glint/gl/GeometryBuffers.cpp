#include "glint/gl/GeometryBuffers.h"

#include <limits>

namespace GN {
namespace {

Range AppendLines(std::vector<LineVertex>& vertices, const std::vector<Edge>& edges) {
    const Range range{static_cast<GLint>(vertices.size()), static_cast<GLsizei>(2 * edges.size())};
    vertices.reserve(vertices.size() + range.count);
    for (const Edge& edge : edges)
        AppendLine(vertices, edge);
    return range;
}

/// All the surfaces' indices in one buffer, as indices of this type.
template <class Index>
GlObject UploadIndices(const Geometry& geometry, std::vector<Range>& surfaces) {
    std::size_t count = 0;
    for (const Surface& surface : geometry.surfaces)
        count += surface.indices.size();
    std::vector<Index> all;
    all.reserve(count);
    for (const Surface& surface : geometry.surfaces) {
        surfaces.push_back({static_cast<GLint>(all.size()), static_cast<GLsizei>(surface.indices.size())});
        all.insert(all.end(), surface.indices.begin(), surface.indices.end());
    }
    return MakeBuffer(all);
}

} // namespace

GeometryBuffers::GeometryBuffers(const Geometry& geometry) : vertices(MakeBuffer(geometry.vertices)) {
    if (geometry.vertices.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t(1)) {
        indexType = GL_UNSIGNED_SHORT;
        indices = UploadIndices<std::uint16_t>(geometry, surfaces);
    } else {
        indices = UploadIndices<std::uint32_t>(geometry, surfaces);
    }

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

const void* GeometryBuffers::IndexOffset(const Range& range) const {
    const std::size_t size = indexType == GL_UNSIGNED_SHORT ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    return reinterpret_cast<const void*>(range.first * size);
}

} // namespace GN
