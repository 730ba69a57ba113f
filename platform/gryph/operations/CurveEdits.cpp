/*
 * Reshapes circles, cylinders, spheres and splines that are already part of a body. Each edit
 * loads the stored data of the curve or surface with a draft of its body, works out where the
 * vertices on it go, deforms the draft and stores it. The round shapes share `EditEach` and move
 * by one transform, from the old frame to the unit shape and out to the new frame. A spline has no
 * such transform, so its vertices are carried from the old polyline to the new one. All of it runs
 * inside `Edit`, so a check that throws takes back the shapes already stored.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Curves.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Region.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// A curve or surface of the model, with the draft of the body that it is part of.
template <class Data>
struct LoadedShape {
    // Any one edge or face of the shape will do: the attribute's owners become the holders, so the
    // vertices are those of the whole shape and not just of the object given.
    LoadedShape(const History& history, ObjectID object) {
        const auto attributes = AttributesOf(history, history.Get(object).id, Data::kType);
        Require(!attributes.empty(), "The object is not part of such a curve or surface.");
        id = attributes.front()->id;
        data = attributes.front()->template As<Data>();
        holders = attributes.front()->Owners().toVector();
        draft = Load(history, ElementOf(history, object));
        vertices = FindVertices(history, draft, holders);
    }

    // The attribute's id, not that of the object asked for.
    ObjectID id;
    Data data;
    ObjectIDs holders;
    Draft draft;
    std::set<int> vertices;
};

/// Edits each curve or surface that the objects are part of, once. `edit` is told whether it is that of the first
/// object: the others change their size, but stay where they are.
template <class Data, class EditShape>
Result EditEach(HistoryID history, const ObjectIDs& objects, double radius, EditShape&& edit) {
    // Twelve edges of one circle and one of another make two edits, the first with `true` and the
    // second with `false`. Each shape is stored before the next is loaded, so two on the same body
    // build on each other.
    return Edit(history, [&](History& target) {
        RequireRadius(radius);
        Require(!objects.empty(), "Nothing was given to work on.");
        std::set<ObjectID> done;
        for (ObjectID object : objects) {
            if (done.contains(object))
                continue;
            LoadedShape<Data> shape(target, object);
            // `done` stays empty until the first shape has put its holders there.
            edit(shape, done.empty());
            done.insert(shape.holders.begin(), shape.holders.end());
            Store(target, shape.draft);
        }
    });
}

/// Takes the unit circle or sphere to one of this size and position. Lengths along the axis grow by `axial`.
Transf3d Frame(const Point3d& center, const UnitVector3d& axis, const UnitVector3d& xAxis, double radius,
               double axial) {
    // Parallel axes have a null cross product, which gives no y axis.
    RequireDirection(axis.cross(xAxis));
    const UnitVector3d y = axis.cross(xAxis);
    // `xAxis` need not be square to `axis`: crossing back drops its part along the axis. With the
    // axis along z and `xAxis` leaning from x towards z, y comes out as (0, 1, 0) and x as (1, 0,
    // 0).
    return Transf3d::frame(center, y.cross(axis) * radius, y * radius, axis * axial);
}

template <class Data>
void Apply(LoadedShape<Data>& shape, const Transf3d& transform) {
    Deform(shape.draft, MovesUnder(shape.draft, shape.vertices, transform), &transform);
}

/// Slides the ends of a cylinder along its axis, back into the slanted faces that it meets.
void KeepEndsOnTheirFaces(const Draft& draft, const UnitVector3d& axis, Moves& moves) {
    // Sliding by t along the axis changes the height over a face by t times the slope, so minus
    // height over slope brings it to zero. For an end on the plane z = x, widening from 1 to 2
    // about the z axis takes (1, 0, 1) to (2, 0, 1), and the slide to (2, 0, 2). Faces along the
    // axis have no slope to divide by and are passed over. The draft must not be deformed yet, as
    // its planes are the ones to return to.
    for (const DraftFace& face : draft.faces) {
        const double slope = face.normal.dot(axis);
        if (std::abs(slope) > kTolerance)
            ForEachSide(face, [&](int vertex, int) {
                if (const auto move = moves.find(vertex); move != moves.end())
                    move->second += axis * (-draft.Height(face, move->second) / slope);
            });
    }
}

/// Where a point of one polyline lies on another with as many points.
Point3d Corresponding(const Point3d& point, const std::vector<Point3d>& from, const std::vector<Point3d>& to) {
    // Takes the nearest segment, the first of equals, and the same fraction along its partner. On
    // a segment from (0, 0, 0) to (4, 0, 0), the point (1, 0, 0) gives 4 / 16, a quarter of the
    // way. Both lists need at least two points, and the fraction is not clamped.
    size_t nearest = 0;
    for (size_t i = 1; i + 1 < from.size(); ++i)
        if (DistanceToSegment(point, from[i], from[i + 1]) < DistanceToSegment(point, from[nearest], from[nearest + 1]))
            nearest = i;
    const Vector3d span = from[nearest + 1] - from[nearest];
    return Lerp(to[nearest], to[nearest + 1], (point - from[nearest]).dot(span) / span.lengthSquared());
}

/// A spline as a polyline that ends where it began, if it is closed.
std::vector<Point3d> Polyline(const SplineData& spline, int edgesPerSpan) {
    std::vector<Point3d> points = SplinePoints(spline.controlPoints, spline.closed, edgesPerSpan);
    // Gives the closing segment an entry of its own, so that vertices on it are found as well.
    if (spline.closed)
        points.push_back(points.front());
    return points;
}

/// The number of edges to a span that a spline was drawn with: the fewest whose polyline has all its vertices on it.
int EdgesPerSpan(const LoadedShape<SplineData>& shape) {
    constexpr int kFinest = 128;
    // With the same polyline on both sides, `Corresponding` gives the vertex's foot on it, which
    // equals the vertex just when it lies there. The finest count is returned untested when no
    // smaller one fits.
    for (int edges = 1; edges < kFinest; ++edges) {
        const std::vector<Point3d> points = Polyline(shape.data, edges);
        const auto liesOn = [&](int v) {
            return Corresponding(shape.draft.At(v), points, points).isEqual(shape.draft.At(v));
        };
        if (std::ranges::all_of(shape.vertices, liesOn))
            return edges;
    }
    return kFinest;
}

} // namespace

Result APIEditCircleEdges(HistoryID history, const ObjectIDs& edges, double radius, const Point3d& center,
                          const UnitVector3d& normal, const UnitVector3d& xAxis, double rotation) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIEditCircleEdges", history, edges, radius, center, normal,
                              xAxis, rotation);
    return EditEach<CircleData>(history, edges, radius, [&](LoadedShape<CircleData>& shape, bool isFirst) {
        const CircleData& old = shape.data;
        const UnitVector3d oldNormal = old.xAxis.cross(old.yAxis);
        const Transf3d to = isFirst ? Frame(center, normal, xAxis, radius, radius)
                                    : Frame(old.center, oldNormal, old.xAxis, radius, radius);
        // The turn is made on the unit circle, whose normal is z, between undoing the old frame
        // and applying the new one. About z at the origin, from radius 2 to 3 with a quarter turn,
        // (2, 0, 0) goes to (1, 0, 0), (0, 1, 0) and then (0, 3, 0). It applies to the other
        // circles too.
        const Transf3d turn = Transf3d::rotation({Point3d::kNull, UnitVector3d::kZ}, rotation);
        Apply(shape, to * turn * Frame(old.center, oldNormal, old.xAxis, old.radius, old.radius).invert());
    });
}

Result APIEditCylinderFaces(HistoryID history, const ObjectIDs& faces, double radius, const Point3d& center,
                            const UnitVector3d& axis, const UnitVector3d& xAxis) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIEditCylinderFaces", history, faces, radius, center, axis,
                              xAxis);
    return EditEach<CylinderData>(history, faces, radius, [&](LoadedShape<CylinderData>& shape, bool isFirst) {
        const CylinderData& old = shape.data;
        // An axial scale of 1 in both frames keeps lengths along the axis: a new radius does not
        // change the height.
        const Transf3d to =
            isFirst ? Frame(center, axis, xAxis, radius, 1) : Frame(old.center, old.axis, old.xAxis, radius, 1);
        const Transf3d transform = to * Frame(old.center, old.axis, old.xAxis, old.radius, 1).invert();
        Moves moves = MovesUnder(shape.draft, shape.vertices, transform);
        // Just for a change of radius in place. A cylinder that is moved or tilted takes its ends
        // along.
        if (to.origin().isEqual(old.center) && old.axis.isParallelTo(to.axis(2)))
            KeepEndsOnTheirFaces(shape.draft, old.axis, moves);
        Deform(shape.draft, moves, &transform);
    });
}

Result APIEditSphereFaces(HistoryID history, const ObjectIDs& faces, double radius, const Point3d& center,
                          const UnitVector3d& axis, const UnitVector3d& xAxis) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIEditSphereFaces", history, faces, radius, center, axis,
                              xAxis);
    return EditEach<SphereData>(history, faces, radius, [&](LoadedShape<SphereData>& shape, bool isFirst) {
        const SphereData& old = shape.data;
        const Transf3d to = isFirst ? Frame(center, axis, xAxis, radius, radius)
                                    : Frame(old.center, old.axis, old.xAxis, radius, radius);
        // The radius scales all three axes, so the sphere stays round.
        Apply(shape, to * Frame(old.center, old.axis, old.xAxis, old.radius, old.radius).invert());
    });
}

Result APIEditSplineEdges(HistoryID history, ObjectID edge, const std::vector<Point3d>& controlPoints) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIEditSplineEdges", history, edge, controlPoints);
    return Edit(history, [&](History& target) {
        LoadedShape<SplineData> shape(target, edge);
        // Equal counts give both polylines the same number of points, which `Corresponding` relies
        // on to pair their segments.
        Require(controlPoints.size() == shape.data.controlPoints.size(),
                "The number of control points must stay the same.");
        Require(std::ranges::all_of(controlPoints, &Point3d::isFinite), "A point is not a finite number.");
        SplineData spline = shape.data;
        spline.controlPoints = controlPoints;
        // Measured on the old data and the draft before it is deformed, while the vertices still
        // lie on the old curve.
        const int edgesPerSpan = EdgesPerSpan(shape);
        const std::vector<Point3d> from = Polyline(shape.data, edgesPerSpan), to = Polyline(spline, edgesPerSpan);
        Moves moves;
        for (int vertex : shape.vertices)
            moves[vertex] = Corresponding(shape.draft.At(vertex), from, to);
        Deform(shape.draft, moves);

        // `Deform` was given no transform here, so the new control points are set on the spline's
        // edges by hand. With the old ones left there, the next edit would measure the vertices
        // against a curve they have left.
        const RecordPtr attribute = WithData(target.Get(shape.id), spline);
        for (auto& [key, drafted] : shape.draft.edges)
            if (std::ranges::count(shape.holders, drafted.origin.id))
                SetShape(drafted.origin, attribute);
        Store(target, shape.draft);
    });
}

} // namespace Gryph
