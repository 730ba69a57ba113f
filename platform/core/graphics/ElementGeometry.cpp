#include "core/graphics/ElementGeometry.h"

#include "core/graphics/Conversions.h"
#include "gryph/display/Tessellation.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_map>

namespace Velmo::Graphics {
namespace {

using Gryph::Tessellation;

/// A larger mesh shows neither silhouettes nor leaks: finding them would stall the view.
constexpr std::size_t kMostTrianglesWithEdges = 300'000;
/// The cosine above which two triangles lie in one plane, and so can have no silhouette between them.
constexpr float kCoplanar = 0.999999f;

std::uint64_t Scramble(std::uint64_t value) {
    value = (value ^ value >> 31) * 0x9e3779b97f4a7c15;
    value = (value ^ value >> 29) * 0xbf58476d1ce4e5b9;
    return value ^ value >> 32;
}

/// A number for each corner that is the same for corners in the same place.
std::vector<std::uint64_t> PlaceKeys(const Tessellation& shape) {
    // Adding zero turns a negative zero into a plain one.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value + 0.0); };
    std::vector<std::uint64_t> keys;
    keys.reserve(shape.points.size());
    for (const Gryph::Point3d& p : shape.points)
        keys.push_back(Scramble(Scramble(Scramble(bits(p.x) + 1) + bits(p.y)) + bits(p.z)));
    return keys;
}

/// Whether the triangles enclose a volume and face outwards. Each side of a triangle then has a twin that runs the
/// other way, and the twins cancel in the sum.
bool IsClosed(const Tessellation& shape, const std::vector<std::uint64_t>& keys) {
    std::uint64_t unmatched = 0;
    double volume = 0;
    for (std::size_t first = 0; first < shape.indices.size(); first += 3) {
        const std::uint32_t* corners = &shape.indices[first];
        for (int i = 0, j = 2; i < 3; j = i++)
            unmatched += keys[corners[j]] * Scramble(keys[corners[i]]) - keys[corners[i]] * Scramble(keys[corners[j]]);
        const auto side = [&](int i) { return shape.points[corners[i]] - shape.points[0]; };
        volume += side(0).dot(side(1).cross(side(2)));
    }
    return unmatched == 0 && volume > 0;
}

Gryph::Point3d AnyPointOf(const Tessellation& shape) {
    if (!shape.points.empty())
        return shape.points.front();
    if (!shape.edges.empty())
        return shape.edges.front().from;
    return shape.vertices.empty() ? Gryph::Point3d{} : shape.vertices.front().point;
}

glm::vec3 Local(const GN::Geometry& geometry, const Gryph::Point3d& point) {
    return {point.x - geometry.origin.x, point.y - geometry.origin.y, point.z - geometry.origin.z};
}

void AddVertices(GN::Geometry& geometry, const Tessellation& shape) {
    geometry.uvsInTiles = shape.uvsInTiles;
    geometry.vertexColors = !shape.colors.empty();
    geometry.vertices.resize(shape.points.size());
    geometry.looks.resize(shape.points.size());
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        geometry.vertices[i] = {Local(geometry, shape.points[i]), glm::vec3(ToGlint(shape.normals[i]))};
        GN::VertexLook& look = geometry.looks[i];
        const Gryph::Point2d& back = (shape.backUvs.empty() ? shape.uvs : shape.backUvs)[i];
        look.uv = {shape.uvs[i].x, shape.uvs[i].y, back.x, back.y};
        if (geometry.vertexColors)
            look.color = {shape.colors[i].r, shape.colors[i].g, shape.colors[i].b, shape.colors[i].a};
    }
}

/// Whether the normal at each corner of the triangles is that of its triangle, so that shading each triangle with its
/// own normal looks the same. A triangle without area shows nothing either way.
bool IsPlanar(const Tessellation& shape, std::span<const std::uint32_t> indices) {
    if (shape.normals.size() != shape.points.size())
        return false;
    for (std::size_t first = 0; first + 2 < indices.size(); first += 3) {
        const Gryph::Point3d& a = shape.points[indices[first]];
        const glm::dvec3 across =
            glm::cross(ToGlint(shape.points[indices[first + 1]] - a), ToGlint(shape.points[indices[first + 2]] - a));
        const double area = glm::length(across);
        if (area == 0)
            continue;
        for (std::size_t corner = first; corner < first + 3; ++corner)
            if (glm::dot(across / area, glm::normalize(ToGlint(shape.normals[indices[corner]]))) < kCoplanar)
                return false;
    }
    return true;
}

void AddSurfaces(GN::Geometry& geometry, const Tessellation& shape, bool closed) {
    for (const Tessellation::Patch& patch : shape.patches) {
        const auto indices = std::span(shape.indices).subspan(patch.firstIndex, patch.indexCount);
        GN::Surface& surface =
            geometry.SurfaceFor(patch.frontMaterial, patch.backMaterial, closed, IsPlanar(shape, indices));
        surface.indices.reserve(surface.indices.size() + indices.size());
        for (const std::uint32_t index : indices) {
            surface.indices.push_back(index);
            geometry.looks[index].id = static_cast<std::uint32_t>(patch.object);
        }
    }
}

/// The vertices by their places, to which the ends of lines are joined.
class VertexPlaces {
public:
    VertexPlaces(GN::Geometry& geometry, const Tessellation& shape) : geometry(geometry) {
        places.reserve(shape.points.size());
        for (std::uint32_t i = 0; i < shape.points.size(); ++i)
            places.try_emplace(KeyOf(shape.points[i]), i);
    }

    /// The vertex at the place, added without triangles where there is none.
    std::uint32_t At(const Gryph::Point3d& point) {
        const auto [entry, isNew] =
            places.try_emplace(KeyOf(point), static_cast<std::uint32_t>(geometry.vertices.size()));
        if (isNew) {
            geometry.vertices.push_back({Local(geometry, point), {}});
            geometry.looks.resize(geometry.vertices.size());
        }
        return entry->second;
    }

private:
    using Key = std::array<std::uint64_t, 3>;
    struct Hash {
        std::size_t operator()(const Key& key) const { return Scramble(Scramble(Scramble(key[0]) + key[1]) + key[2]); }
    };
    static Key KeyOf(const Gryph::Point3d& p) {
        // Adding zero turns a negative zero into a plain one.
        return {std::bit_cast<std::uint64_t>(p.x + 0.0), std::bit_cast<std::uint64_t>(p.y + 0.0),
                std::bit_cast<std::uint64_t>(p.z + 0.0)};
    }

    GN::Geometry& geometry;
    std::unordered_map<Key, std::uint32_t, Hash> places;
};

void AddEdges(GN::Geometry& geometry, const Tessellation& shape) {
    if (shape.edges.empty())
        return;
    VertexPlaces vertices(geometry, shape);
    const bool colored =
        std::ranges::any_of(shape.edges, [](const auto& edge) { return static_cast<bool>(edge.color); });
    for (const Tessellation::Edge& edge : shape.edges) {
        const bool smooth = edge.smooth && edge.faceCount == 2;
        // Two faces that run an edge the same way disagree on which side is out: one of them is reversed.
        const bool leaks = (edge.faceCount != 0 && edge.faceCount != 2) || edge.turn != 0;
        if (smooth)
            geometry.smoothEdges.push_back({Local(geometry, edge.from), Local(geometry, edge.to),
                                            ToGlint(edge.normals[0]), ToGlint(edge.normals[1])});
        if (smooth && !leaks)
            continue;
        const GN::Edge line{vertices.At(edge.from), vertices.At(edge.to)};
        if (leaks)
            geometry.leakingEdges.push_back(line);
        if (smooth)
            continue;
        geometry.edges.push_back(line);
        if (colored)
            geometry.edgeColors.push_back(edge.color ? glm::u8vec4(edge.color->r, edge.color->g, edge.color->b, 255)
                                                     : glm::u8vec4(0));
    }
}

/// A mesh has no edges of its own, so its silhouettes and leaks come from pairing the sides of its triangles.
void AddMeshEdges(GN::Geometry& geometry, const Tessellation& shape, const std::vector<std::uint64_t>& keys) {
    struct Side {
        std::uint64_t key;
        std::uint32_t from, to;
        glm::vec3 normal;
    };
    const auto at = [&](std::uint32_t index) { return geometry.vertices[index].position; };
    std::vector<Side> sides;
    for (std::size_t first = 0; first < shape.indices.size(); first += 3) {
        const std::uint32_t* c = &shape.indices[first];
        const glm::vec3 normal = glm::cross(at(c[1]) - at(c[0]), at(c[2]) - at(c[0]));
        if (normal != glm::vec3(0))
            for (int i = 0, j = 2; i < 3; j = i++)
                sides.push_back({keys[c[i]] + keys[c[j]], c[j], c[i], glm::normalize(normal)});
    }
    std::ranges::sort(sides, {}, &Side::key);
    for (auto side = sides.begin(); side != sides.end();) {
        const auto next = std::find_if(side, sides.end(), [&](const Side& other) { return other.key != side->key; });
        if (next - side != 2)
            geometry.leakingEdges.push_back({side->from, side->to});
        else if (glm::dot(side[0].normal, side[1].normal) < kCoplanar)
            geometry.smoothEdges.push_back({at(side->from), at(side->to), side[0].normal, side[1].normal});
        side = next;
    }
}

GN::Geometry BuildImage(Gryph::ObjectID id, const Gryph::ImageData& image) {
    GN::Geometry geometry{.origin = ToGlint(image.placement.origin()), .uvsInTiles = true};
    const glm::vec3 normal = ToGlint(image.placement.transformNormal({0, 0, 1}));
    for (const auto& [u, v] : {std::pair(0.0f, 0.0f), {1, 0}, {1, 1}, {0, 1}}) {
        geometry.vertices.push_back({Local(geometry, image.placement * Gryph::Point3d{u, v, 0}), normal});
        geometry.looks.push_back({.uv = {u, v, u, v}});
    }
    geometry.SurfaceFor(id, id, false).indices = {0, 1, 2, 0, 2, 3};
    geometry.ComputeBounds();
    return geometry;
}

} // namespace

GN::Geometry BuildGeometry(const Gryph::History& history, const Gryph::Record& element) {
    if (const auto* image = element.TryAs<Gryph::ImageData>())
        return BuildImage(element.id, *image);

    const Tessellation shape = Gryph::Tessellate(history, element.id);
    const std::vector<std::uint64_t> keys = PlaceKeys(shape);
    GN::Geometry geometry{.origin = ToGlint(AnyPointOf(shape))};
    AddVertices(geometry, shape);
    AddSurfaces(geometry, shape, IsClosed(shape, keys));
    AddEdges(geometry, shape);
    if (element.type == Gryph::nObjectType::Mesh && shape.indices.size() <= 3 * kMostTrianglesWithEdges)
        AddMeshEdges(geometry, shape, keys);
    if (element.type == Gryph::nObjectType::PointMesh)
        for (const Tessellation::Vertex& vertex : shape.vertices)
            geometry.points.push_back(Local(geometry, vertex.point));
    geometry.ComputeBounds();
    return geometry;
}

} // namespace Velmo::Graphics
