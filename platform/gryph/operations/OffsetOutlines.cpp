/*
 * Draws lines parallel to the outline of a face or to a chain of edges, in the same plane. Both
 * operations compute the offset points, refuse an outline that the offset swallows, and rebuild
 * the rest as a wire that is handed to the sketching code. A face offsets its loops one by one and
 * also passes on the region they enclose. For a chain, a point given by the caller settles the
 * side, and for a straight chain the plane as well.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Sketching.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

constexpr const char* kTooFar = "The offset is too large for this outline.";

/// Edges through the offset points of a chain. If no edge was swallowed, they are as smooth and round as the chain's.
Draft ParallelWire(const Draft& draft, const Chain& chain, const std::vector<Point3d>& points) {
    // With a different number of points, edges can no longer be matched one to one, so the wire is
    // plain.
    if (points.size() != chain.vertices.size())
        return Wire(points, chain.closed);
    Draft wire;
    // The wire starts out on the old points, because the shapes taken from the chain describe the
    // edges there. Only then do the points move and the shapes get refitted from the old positions
    // to the new.
    for (int vertex : chain.vertices)
        wire.vertices.push_back({draft.At(vertex), {}, draft.vertices[vertex].smooth});
    const int count = static_cast<int>(points.size());
    // The remainder leads the last edge of a closed chain back to vertex 0. An open chain has one
    // edge fewer than points and never wraps.
    for (int i = 0; i < static_cast<int>(chain.EdgeCount()); ++i)
        SetShape(wire.edges[{i, (i + 1) % count}].origin, ShapeOf(draft.edges.at({chain[i], chain[i + 1]}).origin));
    const std::vector<DraftVertex> before = wire.vertices;
    for (int i = 0; i < count; ++i)
        wire.vertices[i].point = points[i];
    RefitShapes(wire, before);
    ForgetIds(wire);
    return wire;
}

/// Empty for a loop that the offset swallows whole.
std::vector<Point3d> OffsetChain(const Draft& draft, const Chain& chain, const Vector3d& normal, double distance) {
    std::vector<Point3d> points = OffsetPoints(draft.Points(chain.vertices), chain.closed, normal, distance);
    // A loop whose winding has turned round, or that has no area left, counts as swallowed.
    if (chain.closed && !points.empty() && AreaVector(points).dot(draft.AreaVector(chain.vertices)) <= 0)
        points.clear();
    return points;
}

/// The plane of a chain; a straight one lies in a plane with the point.
Plane PlaneOf(const std::vector<Point3d>& points, const Point3d& towards) {
    const Line3d line{points[0], points[1] - points[0]};
    const Point3d farthest = std::ranges::max(points, {}, [&](const Point3d& point) { return line.distanceTo(point); });
    // Points (0,0,0) and (4,0,0) are in line, so `towards` at (1,3,0) is used and the normal
    // points along z. If that point is on the line too, no plane can be chosen.
    const Point3d& aside = line.distanceTo(farthest) > kTolerance ? farthest : towards;
    Require(line.distanceTo(aside) > kTolerance, "Choose a side of the edges to offset them to.");
    const Plane plane = Plane::through(line.origin, line.direction.cross(aside - line.origin));
    Require(std::ranges::all_of(points, [&](const Point3d& point) { return plane.contains(point); }),
            "The edges do not lie in one plane.");
    return plane;
}

/// Whether a point lies to the right of a chain: of the two parallels close beside it, the right one is nearer.
bool IsToTheRight(const std::vector<Point3d>& points, bool closed, const Vector3d& normal, const Point3d& point) {
    const auto distanceTo = [&](double offset) {
        const std::vector<Point3d> parallel = OffsetPoints(points, closed, normal, offset);
        double least = HUGE_VAL;
        // An open chain of four points has three segments, a closed one four.
        for (size_t i = 0; i + !closed < parallel.size(); ++i)
            least = std::min(least, DistanceToSegment(point, parallel[i], parallel[(i + 1) % parallel.size()]));
        return least;
    };
    // A positive offset is the right-hand one. A tie counts as right.
    return distanceTo(kTolerance) <= distanceTo(-kTolerance);
}

} // namespace

Result APIOffsetFace(HistoryID history, ObjectID face, double distance, ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIOffsetFace", history, face, distance);
    return Edit(history, [&](History& target) {
        RequireDistance(distance);
        // The face alone: the rest of its body is the drawing's business.
        const Draft single = FromShape(ReadParts(target, {target.Get(face, nObjectType::Face).id}, {}));
        const DraftFace& outline = single.faces.front();
        Draft wire;
        DraftFace parallel{{}, outline.normal};
        for (const Loop& loop : outline.loops) {
            const std::vector<Point3d> points = OffsetChain(single, {loop, true}, parallel.normal, distance);
            // The first loop has to survive. Later ones may vanish, and are then left out of the
            // new outline.
            Require(!points.empty() || !parallel.loops.empty(), kTooFar);
            if (points.empty())
                continue;
            AppendWelded(wire, ParallelWire(single, {loop, true}, points));
            // Finds the points again in the wire, whose numbering differs from that of the single
            // loop just welded in.
            parallel.loops.push_back(VertexFinder(wire).FindOrAdd(points));
        }
        // Loops that are fine one by one may still not form a proper face together.
        Require(IsSound(wire, parallel), kTooFar);
        const Region region(wire, parallel);
        Sketch(target, wire, edges, {ElementOf(target, face), &region});
    });
}

Result APIOffsetEdges(HistoryID history, const ObjectIDs& chain, const Point3d& towards, double distance,
                      ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIOffsetEdges", history, chain, towards, distance);
    return Edit(history, [&](History& target) {
        RequireDistance(distance);
        Require(towards.isFinite(), "A point is not a finite number.");
        const Outline outline(target, chain);
        const Chain& line = outline.chains.front();
        // Which way the normal points does not matter by itself, but the test for the side and the
        // offset must use the same one.
        const Vector3d normal = PlaneOf(outline.Points(), towards).normal;
        // A negative distance leads away from the point.
        const double toRight = IsToTheRight(outline.Points(), line.closed, normal, towards) ? distance : -distance;
        const std::vector<Point3d> points = OffsetChain(outline.draft, line, normal, toRight);
        Require(!points.empty(), kTooFar);
        Sketch(target, ParallelWire(outline.draft, line, points), edges);
    });
}

} // namespace Gryph
