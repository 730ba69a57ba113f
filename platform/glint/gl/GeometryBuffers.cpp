#include "glint/gl/GeometryBuffers.h"

#include <bit>
#include <limits>
#include <unordered_map>

namespace GN {
namespace {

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

/// The ends of a geometry's lines as indices of its vertices. Most ends are corners of its triangles, and those that
/// are not become vertices of their own, after the geometry's.
class LineEnds {
public:
    explicit LineEnds(const Geometry& geometry) : vertexCount(geometry.vertices.size()) {
        places.reserve(geometry.vertices.size());
        for (std::uint32_t i = 0; i < geometry.vertices.size(); ++i)
            places.try_emplace(KeyOf(geometry.vertices[i].position), i);
        ends.reserve(2 * (geometry.edges.size() + geometry.leakingEdges.size()));
    }

    /// Adds the lines, and answers where their ends lie in `ends`.
    Range Add(const std::vector<Edge>& lines) {
        const Range range{static_cast<GLint>(ends.size()), static_cast<GLsizei>(2 * lines.size())};
        for (const Edge& line : lines) {
            ends.push_back(IndexOf(line.start));
            ends.push_back(IndexOf(line.end));
            colors.push_back(line.color);
            colored |= line.color.a > 0;
        }
        return range;
    }

    std::vector<std::uint32_t> ends;
    std::vector<glm::vec3> extra; ///< The places of ends that are no corners, which become vertices.
    std::vector<glm::u8vec4> colors;
    bool colored = false;
    std::size_t vertexCount;

private:
    using Key = std::array<std::uint32_t, 3>;
    struct Hash {
        std::size_t operator()(const Key& key) const {
            return (std::size_t(key[0]) * 0x9e3779b97f4a7c15) ^ (std::size_t(key[1]) * 0xbf58476d1ce4e5b9) ^ key[2];
        }
    };
    static Key KeyOf(const glm::vec3& p) {
        return {std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y),
                std::bit_cast<std::uint32_t>(p.z)};
    }
    std::uint32_t IndexOf(const glm::vec3& position) {
        const auto [entry, isNew] =
            places.try_emplace(KeyOf(position), static_cast<std::uint32_t>(vertexCount + extra.size()));
        if (isNew)
            extra.push_back(position);
        return entry->second;
    }

    std::unordered_map<Key, std::uint32_t, Hash> places;
};

/// A buffer of the geometry's vertices with their looks, plain ones where it has none, and then of vertices at these
/// places.
GlObject UploadSurfaceVertices(const Geometry& geometry, const std::vector<glm::vec3>& extra) {
    std::vector<SurfaceVertex> all;
    all.reserve(geometry.vertices.size() + extra.size());
    for (std::size_t i = 0; i < geometry.vertices.size(); ++i)
        all.push_back({geometry.vertices[i].position, geometry.vertices[i].normal,
                       geometry.looks.empty() ? VertexLook{} : geometry.looks[i]});
    for (const glm::vec3& position : extra)
        all.push_back({.position = position});
    return MakeBuffer(all);
}

/// As UploadSurfaceVertices, with their positions and normals alone.
GlObject UploadVertices(const std::vector<Vertex>& vertices, const std::vector<glm::vec3>& extra) {
    GlObject buffer(GlObject::Kind::Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
    const std::size_t size = vertices.size() * sizeof(Vertex);
    glBufferData(GL_ARRAY_BUFFER, size + extra.size() * sizeof(Vertex), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, size, vertices.data());
    std::vector<Vertex> more;
    more.reserve(extra.size());
    for (const glm::vec3& position : extra)
        more.push_back({position, {}});
    glBufferSubData(GL_ARRAY_BUFFER, size, more.size() * sizeof(Vertex), more.data());
    return buffer;
}

template <class Index>
std::vector<Index> Narrowed(const std::vector<std::uint32_t>& values) {
    return {values.begin(), values.end()};
}

} // namespace

GeometryBuffers& GeometryBuffers::Of(UploadCache<Geometry, GeometryBuffers>& cache,
                                     const std::shared_ptr<const Geometry>& geometry, bool full) {
    GeometryBuffers& buffers =
        cache.Get(geometry, [&](const Geometry& source) { return GeometryBuffers(source, full); });
    if (full && !buffers.full)
        buffers = GeometryBuffers(*geometry, true);
    return buffers;
}

GeometryBuffers::GeometryBuffers(const Geometry& geometry, bool full) : full(full) {
    if (geometry.vertices.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t(1)) {
        indexType = GL_UNSIGNED_SHORT;
        indices = UploadIndices<std::uint16_t>(geometry, surfaces);
    } else {
        indices = UploadIndices<std::uint32_t>(geometry, surfaces);
    }

    LineEnds lines(geometry);
    edges = lines.Add(geometry.edges);
    leakingEdges = lines.Add(geometry.leakingEdges);
    vertices = full ? UploadSurfaceVertices(geometry, lines.extra) : UploadVertices(geometry.vertices, lines.extra);
    vertexTexture = MakeBufferTexture(vertices, GL_R32F);
    if (lines.vertexCount + lines.extra.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t(1)) {
        lineEnds = MakeBuffer(Narrowed<std::uint16_t>(lines.ends));
        lineEndTexture = MakeBufferTexture(lineEnds, GL_R16UI);
    } else {
        lineEnds = MakeBuffer(lines.ends);
        lineEndTexture = MakeBufferTexture(lineEnds, GL_R32UI);
    }
    // Lines without colours of their own read the first, which stands for none.
    lineColors = MakeBuffer(lines.colored ? lines.colors : std::vector<glm::u8vec4>{{0, 0, 0, 0}});
    lineColorTexture = MakeBufferTexture(lineColors, GL_RGBA8);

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

void GeometryBuffers::BindVertices() const {
    if (full)
        BindSurfaceVertices(vertices);
    else
        BindShapeVertices(vertices);
}

void GeometryBuffers::BindLines(Program& program) const {
    program.Set("vertexFloats", static_cast<float>((full ? sizeof(SurfaceVertex) : sizeof(Vertex)) / sizeof(float)));
    BindNoVertices();
    BindBufferTexture(TextureUnit::LinePoints, vertexTexture);
    BindBufferTexture(TextureUnit::LineEnds, lineEndTexture);
    BindBufferTexture(TextureUnit::LineColors, lineColorTexture);
}

} // namespace GN
