/*
 * Measures the extent, length, area and volume of objects as they lie under a transform. Both
 * queries go through VisitGeometry, which hands over one record at a time with its own history and
 * placement. For boxes the records extend one interval; for measures they add to one Tally, whose
 * total is read after the last visit. Volumes are sums of signed cones from a reference point, so
 * they count only for shells and meshes that prove closed, and one gap anywhere makes the whole
 * answer not closed.
 */
#include "gryph/Measures.h"

#include "gryph/display/Tessellation.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <bit>

namespace Gryph {
namespace {

// Descends to the vertices and transforms each before extending, so a rotated object gets a box
// around its real corners and not around a turned box.
void ExtendByVertices(Interval3d& box, const History& history, const Record& record, const Transf3d& transform) {
    // Every corner of a face starts one of its coedges.
    if (const auto vertex = record.TryAs<VertexData>())
        box.extend(transform * vertex->point);
    else if (record.type == nObjectType::Loop)
        for (ObjectID coedge : record.Children())
            ExtendByVertices(box, history, history.Get(CoedgeStart(history, history.Get(coedge))), transform);
    // The holes of a face lie inside its outline.
    else if (record.type == nObjectType::Face)
        ExtendByVertices(box, history, history.Get(record.Children().front()), transform);
    else
        for (ObjectID child : record.Children())
            ExtendByVertices(box, history, history.Get(child), transform);
}

/// Whether each edge is run through as often one way as the other.
bool IsClosedShell(const History& history, ObjectID shell) {
    // An edge used by one forward and one reversed coedge sums to 1 - 1 = 0; one with a single
    // coedge is left at 1 or -1 and opens the shell.
    return std::ranges::all_of(Below(history, shell, nObjectType::Edge), [&](ObjectID edge) {
        int balance = 0;
        for (ObjectID owner : history.Get(edge).Owners())
            balance += history.DataOf<CoedgeData>(owner).forward ? 1 : -1;
        return balance == 0;
    });
}

// Sums a cone per face, with its tip at the first point of the first face. For a unit cube with
// outward normals, the three faces through the tip give 0 and the other three 1 * 1 / 3 each, so 1
// in all. The sum does not depend on the tip only if the shell is closed, so callers check that
// first.
double SignedVolume(const History& history, ObjectID shell) {
    double volume = 0;
    std::optional<Point3d> origin;
    for (ObjectID face : history.Get(shell).Children()) {
        const Polygon polygon = FacePolygon(history, face);
        // value_or keeps the first face's point for all later faces; a tip that changed between
        // faces would spoil the sum.
        origin = origin.value_or(polygon[0][0]);
        volume += AreaVector(polygon).dot(polygon[0][0] - *origin) / 3;
    }
    return volume;
}

// Each step can be undone, so different inputs never give the same result. Zero maps to zero.
std::uint64_t Mix(std::uint64_t bits) {
    bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9;
    bits = (bits ^ (bits >> 27)) * 0x94d049bb133111eb;
    return bits ^ (bits >> 31);
}

/// Whether each side of a triangle meets one that runs the other way. Sides are compared by a hash of where they lie,
/// since a mesh may repeat its points, and the hashes of such a pair cancel out.
bool IsClosedMesh(const MeshData& mesh) {
    std::vector<std::uint64_t> places(mesh.points.size() / 3);
    // Chaining makes the order of x, y and z count. Adding 0.0 turns -0.0 into 0.0, which compare
    // equal but differ in their bits.
    for (std::size_t i = 0; i < mesh.points.size(); ++i)
        places[i / 3] = Mix(places[i / 3] + 1 + std::bit_cast<std::uint64_t>(mesh.points[i] + 0.0));
    std::uint64_t balance = 0;
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        // The second index steps round within one triangle: for i = 5 it is 5 - 2 + 0 = 3, which
        // joins the last corner back to the first.
        const std::uint64_t from = places[mesh.triangles[i]], to = places[mesh.triangles[i - i % 3 + (i + 1) % 3]];
        // Swapping from and to negates the term, and unsigned wrap-around keeps the cancelling
        // exact in whatever order the sides come.
        balance += Mix(from + Mix(to)) - Mix(to + Mix(from));
    }
    return balance == 0;
}

/// Adds up the measures of pieces of geometry.
class Tally {
public:
    void Add(const History& history, const Record& record, const Transf3d& transform) {
        if (const auto* mesh = record.TryAs<MeshData>())
            AddMesh(*mesh, transform);
        else if (record.type == nObjectType::LineMesh)
            for (const Tessellation::Edge& edge : Tessellate(history, record.id).edges)
                total.length += (transform * (edge.to - edge.from)).length();
        else if (record.type == nObjectType::Body)
            AddBody(history, record, transform);
        else
            AddTopology(history, record, transform);
    }

    // Lengths alone never count as closed: there must be a surface too.
    Measurement Total() const { return {total.length, total.area, total.volume, hasSurface && !hasGap}; }

private:
    // Corners are taken relative to the mesh's first point, which keeps the products small for a
    // mesh far from the origin. Corners (1, 0, 0), (0, 1, 0) and (0, 0, 1) give the area vector
    // (1/2, 1/2, 1/2) and so a volume of 1/2 / 3 = 1/6. The sign is dropped at the end, as a
    // mirroring transform or inward triangles would turn it.
    void AddMesh(const MeshData& mesh, const Transf3d& transform) {
        const Point3d origin = PointAt(mesh.points, 0);
        double volume = 0;
        for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
            const auto corner = [&](int k) {
                return transform * (PointAt(mesh.points, mesh.triangles[i + k]) - origin);
            };
            const Vector3d first = corner(0), area = (corner(1) - first).cross(corner(2) - first) / 2;
            total.area += area.length();
            volume += area.dot(first) / 3;
        }
        hasSurface = true;
        if (IsClosedMesh(mesh))
            total.volume += std::abs(volume);
        else
            hasGap = true;
    }

    void AddTopology(const History& history, const Record& record, const Transf3d& transform) {
        for (ObjectID edge : Below(history, record.id, nObjectType::Edge)) {
            const auto [from, to] = EdgePoints(history, edge);
            total.length += (transform * (to - from)).length();
        }
        for (ObjectID face : Below(history, record.id, nObjectType::Face)) {
            Polygon polygon = FacePolygon(history, face);
            // Areas need the transformed points, since an uneven scale changes a face by an amount
            // that depends on its direction. Volumes need only the determinant: a scale of 2 gives
            // 8 times as much.
            for (Ring& ring : polygon)
                for (Point3d& point : ring)
                    point = transform * point;
            total.area += AreaVector(polygon).length();
            hasSurface = true;
        }
        // A face by itself encloses nothing.
        hasGap |= record.type == nObjectType::Face;
        const bool isShell = record.type == nObjectType::Shell;
        for (ObjectID solid : isShell ? ObjectIDs{record.id} : Below(history, record.id, nObjectType::Lump))
            total.volume += std::abs(VolumeOfShells(history, solid) * transform.determinant());
    }

    /// As AddTopology, but reading each face's outline and each edge once: a selection may hold many bodies.
    void AddBody(const History& history, const Record& body, const Transf3d& transform) {
        // Edges directly under the body add length only; its lumps bring the areas and volumes.
        for (ObjectID child : body.Children()) {
            const Record& part = history.Get(child);
            if (part.type == nObjectType::Edge)
                AddLength(history, child, transform);
            else if (part.type == nObjectType::Lump)
                total.volume += std::abs(AddLump(history, part, transform) * transform.determinant());
        }
    }

    /// Adds the lump's lengths and areas, and returns its volume before the transform.
    double AddLump(const History& history, const Record& lump, const Transf3d& transform) {
        double volume = 0;
        for (ObjectID shell : lump.Children()) {
            // Each edge is run through as often one way as the other.
            bool closed = true;
            for (ObjectID edge : Below(history, shell, nObjectType::Edge)) {
                int balance = 0;
                for (ObjectID owner : history.Get(edge).Owners())
                    balance += history.DataOf<CoedgeData>(owner).forward ? 1 : -1;
                // The loop goes on after an unbalanced edge, because the lengths of the rest are
                // still wanted.
                closed &= balance == 0;
                AddLength(history, edge, transform);
            }
            double signedVolume = 0;
            std::optional<Point3d> origin;
            for (ObjectID face : history.Get(shell).Children()) {
                Polygon polygon = FacePolygon(history, face);
                origin = origin.value_or(polygon[0][0]);
                // This must come before the points are transformed below: the caller applies the
                // determinant to the volume, and would otherwise scale it twice.
                signedVolume += AreaVector(polygon).dot(polygon[0][0] - *origin) / 3;
                for (Ring& ring : polygon)
                    for (Point3d& point : ring)
                        point = transform * point;
                total.area += AreaVector(polygon).length();
                hasSurface = true;
            }
            if (closed)
                volume += signedVolume;
            else
                hasGap = true;
        }
        // Still signed, so that voids have been subtracted before the caller drops the sign: an
        // outer shell of 8 with a void of -1 gives 7, not 9.
        return volume;
    }

    void AddLength(const History& history, ObjectID edge, const Transf3d& transform) {
        const auto [from, to] = EdgePoints(history, edge);
        total.length += (transform * (to - from)).length();
    }

    /// A void looks inwards, and so takes its volume away.
    double VolumeOfShells(const History& history, ObjectID solid) {
        double volume = 0;
        for (ObjectID shell : Below(history, solid, nObjectType::Shell))
            if (IsClosedShell(history, shell))
                volume += SignedVolume(history, shell);
            else
                hasGap = true;
        return volume;
    }

    Measurement total;
    bool hasSurface = false;
    bool hasGap = false;
};

} // namespace

Interval3d BoxOf(const History& history, ObjectID object, const Transf3d& transform) {
    Interval3d box;
    // The callback reads through `h`, the history it is handed with the record, and not through
    // `history`.
    VisitGeometry(history, object, transform, [&](const History& h, const Record& record, const Transf3d& placed) {
        if (const SharedArray<double>* points = MeshPoints(record))
            for (std::size_t i = 0; i < points->size() / 3; ++i)
                box.extend(placed * PointAt(*points, i));
        else if (const auto* image = record.TryAs<ImageData>())
            box.extend(placed * image->placement * Interval3d{{0, 0, 0}, {1, 1, 0}});
        else
            ExtendByVertices(box, h, record, placed);
    });
    return box;
}

Result APIGetBoxReadOnly(HistoryID history, ObjectID object, Interval3d& box, const Transf3d& transform) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetBoxReadOnly", history, object, transform);
    return Query(history, [&](const History& h) { box = BoxOf(h, object, transform); });
}

Result APIMeasureReadOnly(HistoryID history, ObjectID object, Measurement& measurement, const Transf3d& transform) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIMeasureReadOnly", history, object, transform);
    return Query(history, [&](const History& h) {
        Tally tally;
        // Bound by pointer, since bind_front would copy a Tally given by value and the sums would
        // be lost.
        VisitGeometry(h, object, transform, std::bind_front(&Tally::Add, &tally));
        measurement = tally.Total();
    });
}

} // namespace Gryph
