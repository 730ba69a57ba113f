/*
 * Finds the flat areas that given edges close and adds them as faces. Candidate planes come from
 * the edges and whatever branches off their lines; in each plane all the edges lying there are
 * traced into areas. An area becomes a face if a given edge is on its outline and a point inside
 * it is neither covered, nor outside the limit, nor in a solid. It is then turned and painted
 * after its neighbours, which include faces added just before.
 */
#include "gryph/operations/draft/Filling.h"

#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Tracing.h"

#include <algorithm>
#include <cmath>

namespace Gryph::Modelling {
namespace {

/// Adds the planes in which a loop through an edge could lie: it has to turn off somewhere along the edge's line.
void AddPlanesThrough(const Draft& draft, const std::vector<std::vector<int>>& neighbours, EdgeKey edge,
                      std::vector<Plane>& planes) {
    const Line3d line{draft.At(edge.a), draft.At(edge.b) - draft.At(edge.a)};
    // Walks from the edge's far end over vertices on the same line. Each step must increase the
    // parameter along the line, so the walk ends. Every neighbour off the line gives a plane,
    // unless one already collected holds it and the edge.
    for (int corner = edge.b, ahead; corner >= 0; corner = ahead) {
        ahead = -1;
        for (int next : neighbours[corner]) {
            const Point3d& point = draft.At(next);
            const auto holds = [&](const Plane& plane) {
                return plane.contains(point) && plane.contains(line.origin) && plane.contains(draft.At(edge.b));
            };
            if (line.distanceTo(point) <= kTolerance)
                ahead = line.parameterOf(point) > line.parameterOf(draft.At(corner)) ? next : ahead;
            else if (std::ranges::none_of(planes, holds))
                planes.push_back(Plane::through(line.origin, line.direction.cross(point - line.origin)));
        }
    }
}

std::vector<DraftFace> AreasIn(const Draft& draft, const Plane& plane) {
    std::vector<HalfEdge> halfEdges;
    // Each edge goes in both ways, since there may be an area on either side of it.
    for (const auto& [key, edge] : draft.edges)
        if (plane.contains(draft.At(key.a)) && plane.contains(draft.At(key.b)))
            halfEdges.insert(halfEdges.end(), {{key.a, key.b}, {key.b, key.a}});
    return TraceFaces(draft, halfEdges, {{}, plane.normal});
}

bool HasOnOutline(const DraftFace& face, const EdgeSet& edges) {
    // The first loop is the outline. An edge that only borders a hole does not count.
    const Loop& outline = face.loops.front();
    for (size_t i = 0; i < outline.size(); ++i)
        if (edges.contains({outline[i], outline[(i + 1) % outline.size()]}))
            return true;
    return false;
}

bool IsCovered(const Draft& draft, const DraftFace& area, const Point3d& point) {
    return std::ranges::any_of(draft.faces, [&](const DraftFace& face) {
        // The cross product ignores which way the normals point, so a face turned the other way
        // covers too. For unit normals, 0.01 allows about 0.57 degrees.
        return draft.BoxOf(face).contains(point) && face.normal.cross(area.normal).length() < 0.01 &&
               Region(draft, face).Locate(point) != Location::Outside;
    });
}

bool LooksUsualWay(const Vector3d& normal) {
    if (std::abs(normal.z) > kTolerance)
        return normal.z > 0;
    return std::abs(normal.y) > kTolerance ? normal.y < 0 : normal.x > 0;
}

} // namespace

std::set<int> FillLoops(Draft& draft, const EdgeSet& edges, const Region* within, const SolidProbe* solid) {
    const std::vector<std::vector<int>> neighbours = draft.Neighbours();
    std::vector<Plane> planes;
    for (EdgeKey edge : edges)
        if (neighbours[edge.a].size() > 1)
            AddPlanesThrough(draft, neighbours, edge, planes);

    std::optional<SolidProbe> own;
    // The draft's own probe is built once, before any face is added, and only if the caller gave
    // none.
    const SolidProbe& inSolid = solid ? *solid : own.emplace(draft, SolidFaces(draft));
    std::set<int> added;
    for (const Plane& plane : planes) {
        for (DraftFace& area : AreasIn(draft, plane)) {
            if (!HasOnOutline(area, edges))
                continue;
            const Region region(draft, area);
            const Point3d point = region.InnerPoint();
            if (IsCovered(draft, area, point) || (within && within->Locate(point) == Location::Outside) ||
                !region.IsSound() || inSolid.Classify(point) != Side::Outside)
                continue;
            // The uses are taken anew for each area, because the face added before it may now be
            // its neighbour.
            MatchNeighbours(draft, draft.Uses(), area);
            added.insert(static_cast<int>(draft.faces.size()));
            draft.faces.push_back(std::move(area));
        }
    }
    return added;
}

void MatchNeighbours(const Draft& draft, const EdgeUses& uses, DraftFace& face) {
    int agreement = 0;
    const DraftFace* model = nullptr;
    bool paintedAlike = true;
    ForEachSide(face, [&](int from, int to) {
        const auto found = uses.find({from, to});
        // Only a side with exactly one face on it has a say.
        if (found == uses.end() || found->second.size() != 1)
            return;
        const EdgeUse& use = found->second.front();
        // Neighbours that continue each other run their shared edge in opposite directions, so
        // running it the same way counts against the face. With two sides for and one against, the
        // sum is 1 and the face stays as it is.
        agreement += use.forward == (from < to) ? -1 : 1;
        paintedAlike = paintedAlike && (!model || HaveSamePaint(model->origin, draft.faces[use.face].origin));
        model = &draft.faces[use.face];
    });
    // A sum of 0 means no neighbours or a tie, and then the normal alone decides.
    if (agreement < 0 || (agreement == 0 && !LooksUsualWay(face.normal)))
        Reverse(face);
    if (model && paintedAlike)
        face.origin = PaintOf(model->origin);
}

} // namespace Gryph::Modelling
