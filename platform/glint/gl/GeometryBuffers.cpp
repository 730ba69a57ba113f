/*
 * Puts a geometry into OpenGL buffers: the indices of its surfaces, its vertices, the ends and
 * colours of its lines, and its points. Of fetches the buffers from a cache and rebuilds them when
 * looks are wanted that they lack. Surfaces are drawn through vertex attributes and an index
 * buffer, whereas lines are read by the shader from buffer textures over the same vertices. With
 * pinning, a buffer may be the geometry's own memory, which then has to outlive it unchanged; the
 * rest are copies.
 */
#include "glint/gl/GeometryBuffers.h"

#include <algorithm>
#include <limits>

namespace GN {
namespace {

/// A buffer that is these bytes in memory, which have to stay as they are for as long as it is drawn from; or a copy
/// where they are none or the driver will not have it.
GlObject MakePinnedBuffer(const void* bytes, std::size_t size) {
    if (size == 0)
        return MakeBuffer(std::vector<std::byte>());
    GlObject buffer(GlObject::Kind::Buffer);
    glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, buffer.Name());
    // Errors of earlier calls are not this one's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // On this target the call adopts the memory instead of copying it, and the driver reports an
    // error if it cannot.
    glBufferData(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, static_cast<GLsizeiptr>(size), bytes, GL_STATIC_DRAW);
    const bool pinned = glGetError() == GL_NO_ERROR;
    glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, 0);
    if (pinned)
        return buffer;
    // The same buffer object gets an ordinary store, so callers need not know which way it went.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), bytes, GL_STATIC_DRAW);
    return buffer;
}

template <class Value>
GlObject MakePinnedBuffer(const std::vector<Value>& values) {
    // Meant for vectors that live in the geometry: a temporary one would be freed while the buffer
    // still reads from it.
    return MakePinnedBuffer(values.data(), values.size() * sizeof(Value));
}

GlObject MakePinnedBuffer(const VertexIndices& indices) {
    return MakePinnedBuffer(indices.Data(), indices.Bytes());
}

GLenum IndexTypeOf(const VertexIndices& indices) {
    return indices.IsWide() ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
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
        for (const std::uint32_t index : surface.indices)
            all.push_back(static_cast<Index>(index));
    }
    return MakeBuffer(all);
}

/// The ends of the geometry's lines, its edges and then its leaking edges, and where each kind lies among them.
struct LineEnds {
    // The order of the two calls sets the ranges: 3 edges and 2 leaking ones give {0, 6} and {6,
    // 4}, as every line has two ends.
    explicit LineEnds(const Geometry& geometry) {
        ends.reserve(2 * (geometry.edges.size() + geometry.leakingEdges.size()));
        edges = Add(geometry.edges);
        leakingEdges = Add(geometry.leakingEdges);
    }

    std::vector<std::uint32_t> ends;
    Range edges, leakingEdges;

private:
    Range Add(const EdgeList& lines) {
        const Range range{static_cast<GLint>(ends.size()), static_cast<GLsizei>(2 * lines.size())};
        for (const std::uint32_t end : lines.Ends())
            ends.push_back(end);
        return range;
    }
};

/// A colour for each line, those of the leaking edges none, or a single one that stands for none where no edge has one.
std::vector<glm::u8vec4> LineColors(const Geometry& geometry) {
    // An empty list counts as having no colours, too. The single entry spares a colour per line.
    if (std::ranges::none_of(geometry.edgeColors, [](const glm::u8vec4& color) { return color.a > 0; }))
        return {{0, 0, 0, 0}};
    std::vector<glm::u8vec4> colors = geometry.edgeColors;
    // Follows the order of LineEnds, so that colour i belongs to line i; this takes one entry in
    // edgeColors for each edge.
    colors.resize(colors.size() + geometry.leakingEdges.size(), glm::u8vec4(0));
    return colors;
}

/// A buffer of the geometry's vertices with their looks, plain ones where it has none.
GlObject UploadSurfaceVertices(const Geometry& geometry) {
    std::vector<SurfaceVertex> all;
    all.reserve(geometry.vertices.size());
    // Looks run parallel to the vertices, so there have to be either none or one for each vertex.
    for (std::size_t i = 0; i < geometry.vertices.size(); ++i)
        all.push_back({geometry.vertices[i].position, geometry.vertices[i].normal,
                       geometry.looks.empty() ? VertexLook{} : geometry.looks[i]});
    return MakeBuffer(all);
}

// The values have to fit into Index, which the constructor makes sure of by the number of
// vertices.
template <class Index>
std::vector<Index> Narrowed(const std::vector<std::uint32_t>& values) {
    return {values.begin(), values.end()};
}

} // namespace

GeometryBuffers& GeometryBuffers::Of(UploadCache<Geometry, GeometryBuffers>& cache,
                                     const std::shared_ptr<const Geometry>& geometry, bool full, bool pinned) {
    GeometryBuffers& buffers =
        cache.Get(geometry, [&](const Geometry& source) { return GeometryBuffers(source, full, pinned); });
    // Buffers with looks also serve a caller that needs none, so they are never reduced. The other
    // way round they are replaced in place, which keeps the cache's entry and the reference to it.
    if (full && !buffers.full)
        buffers = GeometryBuffers(*geometry, true, pinned);
    return buffers;
}

GeometryBuffers::GeometryBuffers(const Geometry& geometry, bool full, bool pinned) : full(full) {
    // 65536 vertices still count as few, because their highest index is 65535.
    const bool few = geometry.vertices.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t(1);
    if (pinned) {
        // Each surface's indices lie in memory of their own, so each gets its own buffer and type,
        // and its range starts at 0.
        for (const Surface& surface : geometry.surfaces) {
            surfaceIndices.push_back(MakePinnedBuffer(surface.indices));
            surfaceIndexTypes.push_back(IndexTypeOf(surface.indices));
            surfaces.push_back({0, static_cast<GLsizei>(surface.indices.size())});
        }
    } else if (few) {
        indexType = GL_UNSIGNED_SHORT;
        indices = UploadIndices<std::uint16_t>(geometry, surfaces);
    } else {
        indices = UploadIndices<std::uint32_t>(geometry, surfaces);
    }

    // Full vertices are put together from two lists in a temporary vector, so they are copied even
    // when pinning is on.
    vertices = full     ? UploadSurfaceVertices(geometry)
               : pinned ? MakePinnedBuffer(geometry.vertices)
                        : MakeBuffer(geometry.vertices);
    // The shader sees the vertices as a plain row of floats and finds a field by counting them.
    vertexTexture = MakeBufferTexture(vertices, GL_R32F);
    // Pinning needs all line ends in one piece of the geometry's memory. Leaking edges are a
    // separate list that has to be appended, which takes a copy.
    if (pinned && geometry.leakingEdges.empty()) {
        const VertexIndices& ends = geometry.edges.Ends();
        edges = {0, static_cast<GLsizei>(ends.size())};
        leakingEdges = {edges.count, 0};
        lineEnds = MakePinnedBuffer(ends);
        // The texel format has to match the width of the indices in memory, which here is the
        // list's own choice and does not depend on the number of vertices.
        lineEndTexture = MakeBufferTexture(lineEnds, ends.IsWide() ? GL_R32UI : GL_R16UI);
    } else {
        const LineEnds lines(geometry);
        edges = lines.edges;
        leakingEdges = lines.leakingEdges;
        // Line ends are indices of vertices, so the limit for surfaces holds for them as well.
        if (few) {
            lineEnds = MakeBuffer(Narrowed<std::uint16_t>(lines.ends));
            lineEndTexture = MakeBufferTexture(lineEnds, GL_R16UI);
        } else {
            lineEnds = MakeBuffer(lines.ends);
            lineEndTexture = MakeBufferTexture(lineEnds, GL_R32UI);
        }
    }
    lineColors = MakeBuffer(LineColors(geometry));
    lineColorTexture = MakeBufferTexture(lineColors, GL_RGBA8);

    std::vector<FlatVertex> pointVertices;
    for (const glm::vec3& point : geometry.points)
        pointVertices.push_back({point});
    if (!pointVertices.empty())
        points = MakeBuffer(pointVertices);
}

void GeometryBuffers::BindIndices(std::size_t surface) const {
    // Separate index buffers exist just for a pinned geometry; otherwise all surfaces share one
    // and differ by their offset.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surfaceIndices.empty() ? indices.Name() : surfaceIndices[surface].Name());
}

GLenum GeometryBuffers::IndexType(std::size_t surface) const {
    return surfaceIndexTypes.empty() ? indexType : surfaceIndexTypes[surface];
}

const void* GeometryBuffers::IndexOffset(std::size_t surface) const {
    const std::size_t size = IndexType(surface) == GL_UNSIGNED_SHORT ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    // OpenGL takes the byte offset into the bound index buffer in the form of a pointer: a range
    // that starts at index 6 begins at byte 12 with 16-bit indices and at 24 with 32-bit ones.
    return reinterpret_cast<const void*>(surfaces[surface].first * size);
}

void GeometryBuffers::BindVertices() const {
    if (full)
        BindSurfaceVertices(vertices);
    else
        BindShapeVertices(vertices);
}

void GeometryBuffers::BindLines(Program& program) const {
    // The distance from one vertex to the next in the float texture, which depends on the layout:
    // 40 bytes with looks make 10 floats.
    program.Set("vertexFloats", static_cast<float>((full ? sizeof(SurfaceVertex) : sizeof(Vertex)) / sizeof(float)));
    // Arrays left enabled by an earlier draw would still be read, though the shader fetches its
    // lines from the textures.
    BindNoVertices();
    BindBufferTexture(TextureUnit::LinePoints, vertexTexture);
    BindBufferTexture(TextureUnit::LineEnds, lineEndTexture);
    BindBufferTexture(TextureUnit::LineColors, lineColorTexture);
}

} // namespace GN
