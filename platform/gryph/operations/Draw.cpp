/*
 * Draws wires into a model: polylines, circles, arcs, splines, the outline of a thick line, and
 * the edges of a ready-made shape. The functions follow one path: check the input inside `Edit`,
 * compute the points, build a wire draft and hand it to `Sketch`, which receives the list for the
 * edge ids. Circles, arcs and splines also attach a record of the exact curve, so their facets and
 * that record must be derived from the same values. The checks come before the geometry because
 * the point functions divide and normalise without checking for themselves.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/TopologyEdits.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Sketching.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>
#include <numbers>

namespace Gryph {

using namespace Modelling;

namespace {

RecordPtr CircleThrough(const Point3d& start, const Point3d& center, const Vector3d& normal) {
    // The second axis is the cross product of `normal` and the first, so `center` has to be level
    // with `start` for the first to be square to `normal`.
    return MakeAttribute(CircleData{start.distanceTo(center), center, start - center, normal.cross(start - center)});
}

/// The loops around a thick line, which run as those of a face do.
Polygon OutlineOfThickLine(const std::vector<Point3d>& points, bool closed, const Vector3d& normal, double thickness,
                           LineAlignment alignment) {
    // The two borders always lie one thickness apart. For a thickness of 4 the offsets are 2 and
    // -2 when centred, 4 and 0 for `Right`, and 0 and -4 otherwise.
    const double toRight = alignment == LineAlignment::Center  ? thickness / 2
                           : alignment == LineAlignment::Right ? thickness
                                                               : 0;
    Ring right = OffsetPoints(points, closed, normal, toRight);
    Ring left = OffsetPoints(points, closed, normal, toRight - thickness);
    Require(!left.empty() && !right.empty(), "The line is too thick for its corners.");
    // Running the left border backwards lets an open line close into one ring, and gives the two
    // rings of a closed line opposite senses.
    std::ranges::reverse(left);
    // The outer loop goes first. If the line runs anticlockwise about `normal`, its right side is
    // the outer one; if clockwise, the reversed left border is.
    if (closed)
        return AreaVector(right).dot(normal) > 0 ? Polygon{right, left} : Polygon{left, right};
    right.insert(right.end(), left.begin(), left.end());
    return {right};
}

} // namespace

Result APIAddPolyline(HistoryID history, const std::vector<Point3d>& points, bool closed, ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddPolyline", history, points, closed);
    return Edit(history, [&](History& target) { Sketch(target, Wire(points, closed), edges); });
}

Result APIAddCircle(HistoryID history, const Point3d& center, const Vector3d& normal, const Vector3d& xAxis,
                    double radius, int sides, ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddCircle", history, center, normal, xAxis, radius, sides);
    return Edit(history, [&](History& target) {
        RequireRadius(radius);
        RequireSides(sides, 3);
        // The cross product is null when either vector is null or when they are parallel, so this
        // one check covers all the cases in which `CirclePoints` would have no axes.
        RequireDirection(normal.cross(xAxis));
        const std::vector<Point3d> points = CirclePoints(center, normal, xAxis, radius, sides);
        Sketch(target, Wire(points, true, CircleThrough(points.front(), center, normal)), edges);
    });
}

Result APIAddArc(HistoryID history, const Point3d& center, const Vector3d& normal, const Point3d& start, double angle,
                 int sidesPerCircle, ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddArc", history, center, normal, start, angle,
                              sidesPerCircle);
    return Edit(history, [&](History& target) {
        RequireDirection(normal);
        RequireSides(sidesPerCircle, 3);
        // Written so that an angle that is not a number fails too, since its comparison is false.
        Require(std::abs(angle) <= 2 * std::numbers::pi + kTolerance, "An arc is at most a full circle.");
        // `center` may lie anywhere on the axis. With the axis along z through the origin and a
        // start at (3, 0, 4), the level centre is (0, 0, 4) and the radius 3, not 5.
        const Point3d levelCenter = Line3d{center, normal}.project(start);
        RequireRadius(start.distanceTo(levelCenter));
        const std::vector<Point3d> points = ArcPoints(center, normal, start, angle, sidesPerCircle);
        Sketch(target, Wire(points, false, CircleThrough(start, levelCenter, normal)), edges);
    });
}

Result APIAddSpline(HistoryID history, const std::vector<Point3d>& controlPoints, bool closed, int edgesPerSpan,
                    ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddSpline", history, controlPoints, closed, edgesPerSpan);
    return Edit(history, [&](History& target) {
        RequireSides(edgesPerSpan, 1);
        std::vector<Point3d> controls = controlPoints;
        const auto same = [](const Point3d& a, const Point3d& b) { return a.isEqual(b); };
        // Repeated neighbours go first, then a last point equal to the first, which marks the
        // spline as closed. A, A, B, C, A becomes the closed A, B, C, while A, B, A leaves two
        // points and is refused.
        controls.erase(std::unique(controls.begin(), controls.end(), same), controls.end());
        const bool returns = controls.size() > 1 && same(controls.front(), controls.back());
        if (returns)
            controls.pop_back();
        const SplineData spline{controls, closed || returns};
        Require(controls.size() >= (spline.closed ? 3 : 2), "The spline has too few points.");
        Sketch(target, Wire(SplinePoints(controls, spline.closed, edgesPerSpan), spline.closed, MakeAttribute(spline)),
               edges);
    });
}

Result APIAddOffsetLine(HistoryID history, const std::vector<Point3d>& points, bool closed, const Vector3d& normal,
                        double thickness, LineAlignment alignment, ObjectIDs& edges) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddOffsetLine", history, points, closed, normal, thickness,
                              alignment);
    return Edit(history, [&](History& target) {
        RequireDirection(normal);
        Require(thickness > kTolerance && thickness < kLongestLength, "The thickness must be greater than zero.");
        // This has to precede the uses of `front()` and `back()` below, which need a list that is
        // not empty.
        Require(points.size() > 1, "A line needs two different points.");
        const Plane plane = Plane::through(points.front(), normal);
        Require(std::ranges::all_of(points, [&](const Point3d& point) { return plane.contains(point); }),
                "The points do not lie in one plane.");

        Draft wire;
        DraftFace band{{}, plane.normal};
        // A line that returns to its start is treated as closed; `OffsetPoints` skips the closing
        // side of no length.
        const bool isRing = closed || points.front().isEqual(points.back());
        for (const Ring& ring : OutlineOfThickLine(points, isRing, plane.normal, thickness, alignment)) {
            // The band's loops hold vertex indices of `wire`, so each ring is appended before it
            // is looked up, with a finder made for the wire as it has grown.
            AppendWelded(wire, Wire(ring, true));
            band.loops.push_back(VertexFinder(wire).FindOrAdd(ring));
        }
        const Region region(wire, band);
        Sketch(target, wire, edges, {.fillOnly = &region});
    });
}

Result SketchShape(HistoryID history, const BodyShape& shape, ObjectIDs& bodies) {
    return Edit(history, [&](History& target) {
        Draft wire = FromShape(shape);
        // Only the edges of the shape are drawn. `Sketch` returns the body, which goes to the
        // caller, while the edge ids are dropped.
        wire.faces.clear();
        Require(!wire.edges.empty(), "There are no edges to draw.");
        ForgetIds(wire);
        ObjectIDs edges;
        bodies.push_back(Sketch(target, wire, edges));
    });
}

} // namespace Gryph
