/*
 * Turns one object of a history into lists of points, triangles, edges and vertices for display.
 * `Tessellate` chooses by type: a body or a part of one goes through `BodyTessellator`, which adds
 * faces, then edges, then vertices, while meshes, images, lines and point clouds are copied more
 * directly. Normals and texture coordinates, where present, run in parallel with the points, and
 * the triangles index all of them, so whatever adds a point must add to the other lists in the
 * same order. Bodies and meshes get normals and texture coordinates only at full detail.
 */
#include "gryph/display/Tessellation.h"

#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <numbers>

namespace Gryph {
namespace {

using Index = std::uint32_t;

void AddPatch(Tessellation& out, const History& history, const Record& object, Index firstIndex) {
    // The patch takes in all indices from `firstIndex` to the present end, so it must be added
    // before the next face adds its own.
    out.patches.push_back({object.id, firstIndex, Index(out.indices.size() - firstIndex), MaterialOf(history, object),
                           MaterialOf(history, object, true)});
}

/// Tessellates a body or a part of one.
class BodyTessellator {
public:
    BodyTessellator(const History& history, TessellationDetail detail)
        : history(history), isFull(detail == TessellationDetail::Full) {}

    Tessellation Run(ObjectID object) {
        for (ObjectID face : Below(history, object, nObjectType::Face))
            AddFace(history.Get(face));
        ObjectIDs vertices;
        for (ObjectID id : Below(history, object, nObjectType::Edge)) {
            const Record& edge = history.Get(id);
            AddEdge(edge);
            vertices.insert(vertices.end(), edge.Children().begin(), edge.Children().end());
        }
        // A lone vertex has no edge below it that would bring it in.
        if (history.TypeOf(object) == nObjectType::Vertex)
            vertices.push_back(object);
        // Edges that meet share a vertex, which has been gathered once for each of them.
        RemoveDuplicates(vertices);
        for (ObjectID id : vertices) {
            const auto& vertex = history.DataOf<VertexData>(id);
            out.vertices.push_back({id, vertex.point, vertex.smooth});
        }
        // An empty list thus means that the back is mapped like the front, which holds unless some
        // face places the two differently.
        if (out.backUvs == out.uvs)
            out.backUvs.clear();
        // `out` is a member, so a plain return would copy it. The move leaves it spent, so a
        // tessellator serves for one run.
        return std::move(out);
    }

private:
    void AddFace(const Record& face) {
        const Polygon polygon = FacePolygon(history, face.id);
        const Index firstPoint = out.points.size(), firstIndex = out.indices.size();
        // The triangulation counts corners from the face's own first one. With 4 points already
        // there, its corner 2 becomes index 6. Faces do not share points, since each corner may
        // need a normal of its own.
        for (Index index : TriangulatePolygon(polygon, face.As<FaceData>().plane.normal))
            out.indices.push_back(firstPoint + index);
        for (const Ring& ring : polygon)
            out.points.insert(out.points.end(), ring.begin(), ring.end());
        AddPatch(out, history, face, firstIndex);
        if (isFull) {
            AddNormals(face);
            // The span is taken after the corners were added, since growth could move the points,
            // and it covers this face alone.
            AddUVs(face, std::span(out.points).subspan(firstPoint));
        }
    }

    const Record& FaceOf(const Record& coedge) const {
        // Up from coedge to loop to face. Each has exactly one owner in a valid body, so the first
        // is the right one.
        return history.Get(history.Get(coedge.Owners().front()).Owners().front());
    }

    void AddNormals(const Record& face) {
        for (ObjectID loop : face.Children()) {
            const IdRange coedges = history.Get(loop).Children();
            const auto isSmooth = [&](const Record& coedge) {
                return history.DataOf<EdgeData>(coedge.Children().front()).smooth;
            };
            // The loop is closed, so the edge that arrives at the first corner is the last one.
            bool arrivesSmooth = isSmooth(history.Get(coedges[coedges.size() - 1]));
            for (ObjectID id : coedges) {
                const Record& coedge = history.Get(id);
                const bool leavesSmooth = isSmooth(coedge);
                // One smooth edge at the corner is enough. If only the second of four edges is
                // smooth, the corners at its two ends are blended and the other two stay flat. One
                // normal per coedge, in loop order, matches the order of the points.
                out.normals.push_back(arrivesSmooth || leavesSmooth ? BlendedNormal(face, CoedgeStart(history, coedge))
                                                                    : face.As<FaceData>().plane.normal);
                arrivesSmooth = leavesSmooth;
            }
        }
    }

    /// The mean normal of the faces that smooth edges at the vertex join to this one.
    UnitVector3d BlendedNormal(const Record& face, ObjectID vertex) {
        if (const auto known = blended.find({face.id, vertex}); known != blended.end())
            return known->second;
        std::multimap<const Record*, const Record*> joined;
        // Only an edge with exactly two owners joins faces, since otherwise there is no single
        // neighbour. The pair is stored both ways, so the walk can start from either face.
        for (ObjectID id : history.Get(vertex).Owners())
            if (const Record& edge = history.Get(id); edge.As<EdgeData>().smooth && edge.Owners().size() == 2) {
                const Record *a = &FaceOf(history.Get(edge.Owners()[0])), *b = &FaceOf(history.Get(edge.Owners()[1]));
                joined.insert({{a, b}, {b, a}});
            }
        std::vector<const Record*> fan{&face};
        Vector3d sum;
        // The list grows while it is walked, hence the index. If A and B, and B and C, meet in
        // smooth edges but C and D in a hard one, starting from A gives A, B and C. The count
        // keeps a ring of faces from going round forever.
        for (std::size_t i = 0; i < fan.size(); ++i) {
            sum += fan[i]->As<FaceData>().plane.normal;
            for (auto [next, end] = joined.equal_range(fan[i]); next != end; ++next)
                if (std::ranges::count(fan, next->second) == 0)
                    fan.push_back(next->second);
        }
        // Opposite normals can cancel out, which leaves no direction to use.
        if (sum.isNull())
            return face.As<FaceData>().plane.normal;
        // Each member would reach the same fan from its own side, so the result is stored for all
        // of them.
        for (const Record* member : fan)
            blended[{member->id, vertex}] = sum;
        return sum;
    }

    void AddUVs(const Record& face, std::span<const Point3d> corners) {
        const auto* placed = FindAttribute<FaceUVData>(history, face.id);
        const Transf3d standard = StandardMap(face, corners[0]);
        // Front and back fall back separately, so a face may place the texture on one side only.
        const Transf3d front = placed ? placed->front.value_or(standard) : standard;
        const Transf3d back = placed ? placed->back.value_or(standard) : standard;
        for (const Point3d& corner : corners) {
            out.uvs.push_back(MapToTexture(front, corner));
            out.backUvs.push_back(MapToTexture(back, corner));
        }
    }

    /// The facets of a cylinder carry the texture on from each other, as a sheet wrapped around it would.
    Transf3d StandardMap(const Record& face, const Point3d& corner) const {
        const UnitVector3d normal = face.As<FaceData>().plane.normal;
        const auto* cylinder = FindAttribute<CylinderData>(history, face.id);
        if (!cylinder)
            return DefaultTextureMap(normal);
        const Vector3d across = cylinder->axis.cross(normal);
        // The facet's direction around the axis, measured from `xAxis`, between minus and plus pi.
        const double angle = std::atan2(normal.dot(cylinder->axis.cross(cylinder->xAxis)), normal.dot(cylinder->xAxis));
        const double apothem = std::abs((corner - cylinder->center).dot(normal));
        // Half the angle that the facet spans, from its distance to the axis. Rounding can push
        // the ratio just above 1, where `acos` has no value, hence the limit.
        const double halfAngle = std::acos(std::min(apothem / cylinder->radius, 1.0));
        // The facet's width per radian, which makes neighbours meet without a gap. With radius 2
        // and six facets the half angle is 0.524, giving 1.91 per radian; a step of 1.047 radians
        // then moves the texture by 2, just the facet's width. Near zero the quotient tends to 1,
        // and dividing would fail.
        const double perRadian = cylinder->radius * (halfAngle > kTolerance ? std::sin(halfAngle) / halfAngle : 1);
        const Transf3d facet =
            Transf3d::frame(cylinder->center - across * (angle * perRadian), across, cylinder->axis, normal);
        // A face square to the axis makes `across` zero and the frame singular, so it is mapped as
        // a plain face.
        return facet.isInvertible() ? facet.invert() : DefaultTextureMap(normal);
    }

    void AddEdge(const Record& record) {
        const auto [from, to] = EdgePoints(history, record.id);
        Tessellation::Edge edge{record.id, from, to, record.As<EdgeData>().smooth};
        for (ObjectID id : record.Owners())
            if (const Record& coedge = history.Get(id); coedge.type == nObjectType::Coedge) {
                // There is room for two normals, but the count goes on, so an edge with three
                // faces can be told apart.
                if (isFull && edge.faceCount < 2)
                    edge.normals[edge.faceCount] = FaceOf(coedge).As<FaceData>().plane.normal;
                ++edge.faceCount;
                // Two faces that run along the edge in opposite directions give 0; two that run
                // the same way give 2 or -2.
                edge.turn += coedge.As<CoedgeData>().forward ? 1 : -1;
            }
        if (const auto* style = FindAttribute<EdgeStyleData>(history, record.id))
            edge.color = style->color;
        out.edges.push_back(edge);
    }

    const History& history;
    const bool isFull;
    Tessellation out;
    /// By face and vertex.
    std::map<std::pair<ObjectID, ObjectID>, UnitVector3d> blended;
};

/// Gives each point the mean normal of its triangles. Where these differ too much, each triangle gets its own copy.
void MakeMeshNormals(Tessellation& out) {
    // A triangle more than 30 degrees away from the mean, with a cosine below about 0.866, makes a
    // crease.
    const double kCreaseCosine = std::cos(30 * std::numbers::pi / 180);
    std::vector<Vector3d> facets(out.indices.size() / 3);
    out.normals.assign(out.points.size(), {});
    for (std::size_t i = 0; i < facets.size(); ++i) {
        const Index* corners = &out.indices[3 * i];
        const Vector3d area =
            (out.points[corners[1]] - out.points[corners[0]]).cross(out.points[corners[2]] - out.points[corners[0]]);
        // Each triangle weighs the same whatever its size. One without area has no direction, so
        // it stays zero, adds nothing and is passed over in the crease test.
        facets[i] = area == Vector3d{} ? area : area.normalized();
        for (int k = 0; k < 3; ++k)
            out.normals[corners[k]] += facets[i];
    }
    for (Vector3d& normal : out.normals)
        normal = normal.normalized();

    // All creases are marked before any corner is split, so that every triangle at such a point
    // gets its own copy, even one that lies close to the mean. A box of 8 points and 12 triangles
    // has creases everywhere, so its 36 corners add 36 points.
    std::vector<bool> isCrease(out.points.size());
    for (std::size_t i = 0; i < out.indices.size(); ++i)
        if (facets[i / 3] != Vector3d{} && facets[i / 3].dot(out.normals[out.indices[i]]) < kCreaseCosine)
            isCrease[out.indices[i]] = true;
    for (std::size_t i = 0; i < out.indices.size(); ++i)
        if (const Index point = out.indices[i]; isCrease[point]) {
            // The size before the append is the index of the copy. Texture coordinates and colours
            // must grow along with the points if the mesh has them.
            out.indices[i] = out.points.size();
            out.points.push_back(out.points[point]);
            out.normals.push_back(facets[i / 3].normalized());
            if (!out.uvs.empty())
                out.uvs.push_back(out.uvs[point]);
            if (!out.colors.empty())
                out.colors.push_back(out.colors[point]);
        }
}

void ShadeMesh(Tessellation& out, const MeshData& mesh) {
    out.colors = mesh.colors.get();
    out.uvsInTiles = !mesh.uvs.empty();
    for (std::size_t i = 0; i < mesh.uvs.size(); i += 2)
        out.uvs.push_back({mesh.uvs[i], mesh.uvs[i + 1]});
    for (std::size_t i = 0; i < mesh.normals.size(); i += 3)
        out.normals.push_back(UnitVector3d(mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]));
    // This must come before the projection below, which reads the normals and has to cover the
    // points added here.
    if (out.normals.empty())
        MakeMeshNormals(out);
    // Projected along the nearest axis, so that a texture does not swirl over a curved mesh.
    for (std::size_t i = out.uvs.size(); i < out.points.size(); ++i) {
        // The loop starts after the coordinates that the mesh brought, so a mesh with one pair per
        // point is left as it is.
        const Point3d& p = out.points[i];
        const Vector3d n{std::abs(out.normals[i].x), std::abs(out.normals[i].y), std::abs(out.normals[i].z)};
        // Drops the coordinate along which the normal is longest: a normal of (0.1, 0.9, 0.3)
        // keeps x and z. Ties go to z first.
        out.uvs.push_back(n.z >= std::max(n.x, n.y) ? Point2d{p.x, p.y} : Point2d{n.x > n.y ? p.y : p.x, p.z});
    }
}

void AddMesh(Tessellation& out, const MeshData& mesh, TessellationDetail detail) {
    out.points.reserve(mesh.points.size() / 3);
    for (std::size_t i = 0; i < mesh.points.size() / 3; ++i)
        out.points.push_back(PointAt(mesh.points, i));
    out.indices = mesh.triangles.get();
    if (detail == TessellationDetail::Full)
        ShadeMesh(out, mesh);
}

void AddImage(Tessellation& out, const ImageData& image) {
    out.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out.uvsInTiles = true;
    // The unit square serves both as texture coordinates and, once placed, as the corners.
    for (const Point2d& corner : out.uvs)
        out.points.push_back(image.placement * Point3d{corner.x, corner.y, 0});
    out.normals.assign(out.points.size(), AreaVector(out.points).normalized());
    out.indices = {0, 1, 2, 0, 2, 3};
}

void AddLines(Tessellation& out, ObjectID object, const LineMeshData& lines) {
    const Index* first = lines.indices.data();
    for (Index count : lines.counts) {
        // A line of n indices gives n - 1 edges. Counts of 3 and 2 give 0-1, 1-2 and 3-4, with
        // nothing between 2 and 3, and a count of 0 or 1 gives none.
        for (Index i = 1; i < count; ++i)
            out.edges.push_back({object, PointAt(lines.points, first[i - 1]), PointAt(lines.points, first[i])});
        first += count;
    }
}

} // namespace

Tessellation Tessellate(const History& history, ObjectID object, TessellationDetail detail) {
    const Record& record = history.Get(object);
    if (record.type == nObjectType::Body || IsBodyPart(record.type))
        return BodyTessellator(history, detail).Run(object);
    Tessellation out;
    if (const auto* mesh = record.TryAs<MeshData>())
        AddMesh(out, *mesh, detail);
    else if (const auto* image = record.TryAs<ImageData>())
        AddImage(out, *image);
    else if (const auto* lines = record.TryAs<LineMeshData>())
        AddLines(out, object, *lines);
    else if (const auto* cloud = record.TryAs<PointMeshData>())
        for (std::size_t i = 0; i < cloud->points.size() / 3; ++i)
            out.vertices.push_back({object, PointAt(cloud->points, i)});
    // Lines and point clouds have no triangles and so no patch; bodies have returned above with
    // one for each face.
    if (!out.indices.empty())
        AddPatch(out, history, record, 0);
    return out;
}

Transf3d DefaultTextureMap(const UnitVector3d& normal) {
    const Vector3d u = normal.perpendicular(), v = normal.cross(u);
    // Measures along two directions in the plane from the model's origin, so faces with the same
    // normal in one plane continue each other's texture. The zero third row drops the height.
    return {{u.x, u.y, u.z, 0, v.x, v.y, v.z, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
}

Point2d MapToTexture(const Transf3d& map, const Point3d& point) {
    const Point3d mapped = map * point;
    return {mapped.x, mapped.y};
}

} // namespace Gryph
