/*
 * Edits existing faces and their edges: tilting, scaling, merging, flattening, reversing and
 * smoothing. Apart from scaling, which passes the face to `TransformTopology`, the operations load
 * a body into a draft, translate object ids into draft indices, change the draft and store it.
 * Where a selection spans several bodies, it is split by body and each goes through that cycle in
 * turn. Tilting and flattening describe their change as a map from vertex to new position, which
 * `Deform` applies.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/TopologyEdits.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// Moves that bring the corners of a face into a plane while its neighbours keep theirs; nothing if they cannot.
/// `turned` is where the corners go as far as nothing holds them.
std::optional<Moves> SlideInto(const Draft& draft, int face, const Plane& plane, const Moves& turned) {
    const std::vector<std::vector<int>> facesAt = FacesAtVertices(draft);
    Moves moves;
    for (const auto& [vertex, point] : turned) {
        // Each shift asks for a distance along a normal: none along the new plane's, so the corner
        // stays in it, and back by its height over each neighbour. A corner turned to 2 above a
        // neighbour must slide by -2 along that neighbour's normal.
        std::vector<Shift> shifts{{plane.normal, 0}};
        for (int other : facesAt[vertex])
            if (other != face)
                shifts.push_back({draft.faces[other].normal, -draft.Height(draft.faces[other], point)});
        const std::optional<Vector3d> slide = SolveShifts(shifts);
        // One corner that cannot meet all its planes gives up the whole slide, so slid and merely
        // turned corners are never mixed.
        if (!slide)
            return std::nullopt;
        moves[vertex] = point + *slide;
    }
    return moves;
}

/// The edges whose faces are all among the given ones, and are more than one.
EdgeSet EdgesBetween(const Draft& draft, const std::vector<int>& faces) {
    EdgeSet edges;
    // The binary search needs `faces` in ascending order.
    const auto isGiven = [&](const EdgeUse& use) { return std::ranges::binary_search(faces, use.face); };
    for (const auto& [key, uses] : draft.Uses())
        if (uses.size() > 1 && std::ranges::all_of(uses, isGiven))
            edges.insert(key);
    return edges;
}

/// The edges that were named, and those between the faces that were.
EdgeSet NamedAndInnerEdges(const History& history, const Draft& draft, const ObjectIDs& parts) {
    // Limited to objects that are edges, so that a named face does not bring in its outer border.
    EdgeSet edges = FindEdges(history, draft, OfType(history, parts, nObjectType::Edge));
    edges.merge(EdgesBetween(draft, FindFaces(history, draft, parts)));
    return edges;
}

/// Through the centre of the faces, and facing their way on average.
Plane MeanPlane(const History& history, const ObjectIDs& faces) {
    Vector3d area, moment;
    double weight = 0;
    for (ObjectID face : faces) {
        const Polygon polygon = FacePolygon(history, face);
        const Vector3d own = AreaVector(polygon);
        area += own;
        // Centres are weighted by area: faces of 1 and 3 with centres at x = 0 and x = 4 give x =
        // 3. Only the first loop counts for a centre, while the weight comes from the whole
        // polygon.
        moment += Centre(polygon.front()).asVector() * own.length();
        weight += own.length();
    }
    // Faces that point in opposite directions can cancel out. A sum that is not null also means
    // that `weight` is above zero for the division below.
    Require(!area.isNull(), "The faces have no common direction to be flattened in.");
    return Plane::through(Point3d::kNull + moment / weight, area);
}

/// The vertices at which just two of the edges meet, as inside a curve.
std::set<int> Joints(const EdgeSet& edges) {
    std::set<int> joints;
    // An open chain loses both its ends, so A, B, C, D gives B and C; a closed one keeps all its
    // vertices.
    for (const Chain& chain : Chains(edges))
        joints.insert(chain.vertices.begin() + !chain.closed, chain.vertices.end() - !chain.closed);
    return joints;
}

void MarkSmooth(const History& history, Draft& draft, const ObjectIDs& parts, bool smooth) {
    // Smoothing takes in only named edges and those between named faces, whereas unsmoothing
    // clears the edges found for all the parts.
    const EdgeSet edges = smooth ? NamedAndInnerEdges(history, draft, parts) : FindEdges(history, draft, parts);
    const std::vector<EdgeKey> sides = draft.Sides();
    // An edge without faces on both sides is smoothed along its length: it becomes one curve with its neighbours.
    EdgeSet curves;
    for (EdgeKey key : edges) {
        // `sides` has an entry for each use of an edge by a face and must be sorted for this
        // search. Fewer than two entries mean a free edge or a border.
        if (smooth && std::ranges::equal_range(sides, key).size() < 2)
            curves.insert(key);
        else
            draft.edges.at(key).smooth = smooth;
    }
    std::set<int> vertices = FindVertices(history, draft, OfType(history, parts, nObjectType::Vertex));
    // When smoothing, only the joints of the curves are added to the named vertices. When
    // unsmoothing, `curves` is empty and the vertices of all the parts are cleared instead.
    vertices.merge(smooth ? Joints(curves) : FindVertices(history, draft, parts));
    for (int vertex : vertices)
        draft.vertices[vertex].smooth = smooth;
}

} // namespace

Result APITiltFace(HistoryID history, ObjectID face, const Point3d& axisPoint, const Vector3d& axis, double angle) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APITiltFace", history, face, axisPoint, axis, angle);
    return Edit(history, [&](History& target) {
        RequireDirection(axis);
        Require(std::isfinite(angle) && axisPoint.isFinite(), "The axis or angle is not a finite number.");
        auto [draft, index] = LoadedFace(target, face);
        const Transf3d turn = Transf3d::rotation({axisPoint, axis}, angle);
        const Moves turned = MovesUnder(draft, FindVertices(target, draft, {face}), turn);
        const Plane plane = turn * target.DataOf<FaceData>(face).plane;
        // If the neighbours cannot all keep their planes, the corners just follow the rotation.
        Deform(draft, SlideInto(draft, index, plane, turned).value_or(turned), &turn);
        Store(target, draft);
    });
}

Result APIScaleFace(HistoryID history, ObjectID face, double factor) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIScaleFace", history, face, factor);
    return Edit(history, [&](History& target) {
        Require(factor > kTolerance && factor < kLongestLength, "The factor must be a number greater than zero.");
        const Point3d centre = Centre(FacePolygon(target, face).front());
        // The transformation is a call with a result of its own, which has to be required here for
        // its failure to fail this edit.
        Require(TransformTopology(history, {face}, Transf3d::scaling(centre, factor)));
    });
}

Result APIMergeFaces(HistoryID history, const ObjectIDs& objects) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIMergeFaces", history, objects);
    return Edit(history, [&](History& target) {
        bool merged = false;
        for (const auto& [body, parts] : ByBody(target, objects)) {
            Draft draft = Load(target, body);
            const EdgeSet edges = NamedAndInnerEdges(target, draft, parts);
            // `freed` serves twice: its vertices are candidates for removal where the outline now
            // runs straight, and its being empty means that nothing was merged in this body.
            const std::set<int> freed = MergeCoplanarFaces(
                draft, [&](EdgeKey key, const DraftFace&, const DraftFace&) { return edges.contains(key); });
            RemoveStraightVertices(draft, freed);
            Store(target, draft);
            merged = merged || !freed.empty();
        }
        // Checked after all the bodies, so one without a merge does not fail the others.
        Require(merged, "There are no coplanar faces to merge.");
    });
}

Result APIFlattenFaces(HistoryID history, const ObjectIDs& faces) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIFlattenFaces", history, faces);
    return Edit(history, [&](History& target) {
        const auto bodies = ByBody(target, faces);
        // The plane is taken from all the faces before any body is stored, so every body is
        // flattened into the same one.
        const Plane plane = MeanPlane(target, faces);
        for (const auto& [body, parts] : bodies) {
            Draft draft = Load(target, body);
            Moves moves;
            for (int vertex : FindVertices(target, draft, parts))
                moves[vertex] = plane.project(draft.At(vertex));
            Deform(draft, moves);
            Store(target, draft);
        }
    });
}

Result APIReverseFaces(HistoryID history, const ObjectIDs& objects) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIReverseFaces", history, objects);
    return Edit(history, [&](History& target) {
        for (const auto& [body, parts] : ByBody(target, objects)) {
            Draft draft = Load(target, body);
            const std::vector<int> faces = FindFaces(target, draft, parts);
            // Each body in the selection must contribute a face; one without stops the operation.
            Require(!faces.empty(), "Only faces can be reversed.");
            for (int face : faces)
                Reverse(draft.faces[face]);
            Store(target, draft);
        }
    });
}

Result APIMarkSmooth(HistoryID history, const ObjectIDs& objects, bool smooth) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIMarkSmooth", history, objects, smooth);
    return Edit(history, [&](History& target) {
        for (const auto& [body, parts] : ByBody(target, objects)) {
            Draft draft = Load(target, body);
            MarkSmooth(target, draft, parts, smooth);
            Store(target, draft);
        }
    });
}

} // namespace Gryph
