/*
 * Turns a line of sight and what lies near it into one chosen point. `Find` runs a fresh `Search`,
 * which gathers snaps to single points and to lines, crosses the lines to get more points, and
 * then chooses; the crossing has to come after the lines are in. Points win over lines, and lines
 * over the grid or the bare surface. `Find` also notes what was hovered, and `Rest` turns that
 * note into the remembered points and edge from which later searches draw guides.
 */
#include "gryph/inference/InputPointFinder.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/math/Polygon.h"

#include <algorithm>

namespace Gryph {
namespace {

// Less than `kSnapPixels`, so a point is caught from further off than an edge or a guide.
constexpr double kEdgePixels = 8;
constexpr double kGuidePixels = 7;
/// Nearer to its origin than this, the pointer is on every guide at once.
constexpr double kGuideDeadPixels = 14;
constexpr size_t kRememberedPoints = 3;
/// Lines and planes this near to each other meet.
constexpr double kMeetTolerance = 100 * kTolerance;
/// The cosine beyond which a line points too nearly at the viewer to be followed with the pointer.
constexpr double kEndOnCosine = 0.985;
/// The cosine below which a plane is seen too nearly edge-on to be pointed at.
constexpr double kEdgeOnCosine = 0.02;

/// A snap with one position. The weaker kinds give way to a vertex that is a few pixels further off.
struct PointSnap {
    Point3d position;
    SnapKind kind;
    // Pixels from the pointer plus a handicap for the kind; the lowest wins.
    double score;
    std::vector<Guide> guides;
};

/// An edge or a guide that the pointer is on.
struct LineSnap {
    Line3d line;
    Point3d nearest;
    double offset;
    /// Null for a guide.
    const Surroundings::Edge* edge;
    std::vector<Guide> guides;

    // An edge ends at its two corners, while a guide runs on without end.
    bool Contains(const Point3d& point) const {
        return edge ? ClosestOnSegment(edge->from, edge->to, point).isEqual(point, kMeetTolerance)
                    : line.distanceTo(point) <= kMeetTolerance;
    }
};

// The line starts at `from`, so grid steps along an edge are counted from there.
Line3d LineOf(const Surroundings::Edge& edge) {
    return {edge.from, edge.to - edge.from};
}

double RoundTo(double value, double step) {
    return step > 0 ? std::round(value / step) * step : value;
}

/// One search for the point under the pointer.
class Search {
public:
    // Keeps references only, so all three arguments must outlive the search.
    Search(const Surroundings& view, const SnapRequest& request, const Transf3d& axes)
        : view(view), request(request), axes(axes) {}

    void AddModel();
    void AddGuides(const std::deque<Point3d>& remembered, const std::optional<Surroundings::Edge>& edge);
    void AddIntersections();
    InputPoint Choose() const;
    const Surroundings::Edge* NearestEdge() const;

private:
    // Pixels between the pointer and a point, or infinity for a point behind the viewer, which
    // then fails every limit. A point 0.5 feet off the ray, where a pixel covers 0.05 feet, is 10
    // pixels away.
    double Offset(const Point3d& point) const {
        return view.ray.parameterOf(point) > 0 ? view.ray.distanceTo(point) / view.pixelSize(point) : HUGE_VAL;
    }
    Plane FacingViewer(const Plane& plane) const {
        return plane.normal.dot(view.ray.direction) > 0 ? plane.reversed() : plane;
    }
    bool IsBehindFace(const Point3d& point) const {
        return view.face && FacingViewer(view.face->plane).signedDistanceTo(point) < -kMeetTolerance;
    }
    // Needs `request.plane`; callers test `keepToPlane` first, which must not be set without a
    // plane.
    bool LiesInPlane(const Line3d& line) const {
        return request.plane->contains(line.origin, kMeetTolerance) &&
               request.plane->contains(line.pointAt(1), kMeetTolerance);
    }

    void AddPoint(const Point3d& position, SnapKind kind, std::vector<Guide> guides = {});
    void AddEdge(const Surroundings::Edge& edge);
    void AddGuide(const Point3d& origin, const UnitVector3d& direction, GuideKind kind);
    void AddAxisGuides(const Point3d& origin);
    void AddRelatedGuides(const UnitVector3d& direction);
    std::optional<Point3d> Meet(const Plane& plane) const;
    InputPoint OnSurface() const;
    Point3d OnRequestedLine() const;
    Point3d OnGrid(const Point3d& point, const Plane& plane) const;
    Point3d Constrain(const Point3d& point) const;

    const Surroundings& view;
    const SnapRequest& request;
    const Transf3d& axes;
    std::vector<PointSnap> points;
    std::vector<LineSnap> lines;
};

void Search::AddPoint(const Point3d& position, SnapKind kind, std::vector<Guide> guides) {
    const double offset = Offset(position);
    // A drag along a line would otherwise stick to whatever is level with its start.
    if (offset > kSnapPixels || (request.line && Constrain(position).isEqual(request.line->origin)))
        return;
    // One pixel for each step in `SnapKind` below `Vertex`. A midpoint 3 pixels away scores 3 + 2
    // = 5 and loses to a vertex at 4.5.
    const double handicap = static_cast<int>(SnapKind::Vertex) - static_cast<int>(kind);
    points.push_back({position, kind, offset + handicap, std::move(guides)});
}

void Search::AddEdge(const Surroundings::Edge& edge) {
    if (!edge.isFacet)
        AddPoint(Lerp(edge.from, edge.to, 0.5), SnapKind::Midpoint);

    const Line3d line = LineOf(edge);
    // Where the edge has no single point closest to the ray, its start stands in.
    const Point3d nearest = ClosestOnSegment(edge.from, edge.to, line.closestTo(view.ray).value_or(edge.from));
    if (Offset(nearest) > kEdgePixels || (request.keepToPlane && !LiesInPlane(line)))
        return;
    // On a requested line only edges at right angles to it count, because all their points project
    // to the same place. With a line along x, an edge from (3, 5, 0) to (3, 9, 0) means x = 3
    // wherever it is touched.
    if (request.line && (std::abs(line.direction.dot(request.line->direction)) > kTolerance ||
                         Constrain(nearest).isEqual(request.line->origin)))
        return;
    lines.push_back({line, nearest, Offset(nearest), &edge, {}});
}

void Search::AddModel() {
    for (const Point3d& point : view.points)
        AddPoint(point, SnapKind::Vertex);
    for (const Point3d& point : request.points)
        AddPoint(point, SnapKind::Vertex);
    // The origin is no part of the model, so unlike the visible points it has to be tested against
    // the face in front.
    if (!IsBehindFace(axes.origin()))
        AddPoint(axes.origin(), SnapKind::Origin);
    if (view.face && view.face->center && !request.line &&
        (!request.keepToPlane || request.plane->contains(*view.face->center, kMeetTolerance)))
        AddPoint(*view.face->center, SnapKind::Center);
    for (const Surroundings::Edge& edge : view.edges)
        AddEdge(edge);
}

void Search::AddGuide(const Point3d& origin, const UnitVector3d& direction, GuideKind kind) {
    const Line3d line{origin, direction};
    // Drops guides within about 10 degrees of the viewing direction, on which a small pointer move
    // would mean a long way.
    if (std::abs(direction.dot(view.forward)) > kEndOnCosine || (request.keepToPlane && !LiesInPlane(line)))
        return;
    const std::optional<Point3d> nearest = line.closestTo(view.ray);
    if (!nearest || Offset(*nearest) > kGuidePixels || Offset(origin) < kGuideDeadPixels)
        return;
    // Guides from the anchor show through the face; others are dropped where the face's plane
    // hides them.
    if (origin != request.anchor && IsBehindFace(*nearest))
        return;
    // The first of two coinciding guides stays, so the order of calls in `AddGuides` decides which
    // kind is reported. Edges are not compared, and a guide may run along one.
    const auto isSame = [&](const LineSnap& other) {
        return !other.edge && other.line.direction.isParallelTo(direction) && other.Contains(origin);
    };
    if (std::ranges::none_of(lines, isSame))
        lines.push_back({line, *nearest, Offset(*nearest), nullptr, {{line, kind}}});
}

void Search::AddAxisGuides(const Point3d& origin) {
    for (int axis = 0; axis < 3; ++axis)
        AddGuide(origin, axes.axis(axis), static_cast<GuideKind>(axis));
}

// Needs an anchor. The perpendicular is taken within the surface under the pointer: on a floor
// facing up, (1, 0, 0) gives (0, 1, 0). A direction along the surface's normal has none, and the
// null vector must not become a guide.
void Search::AddRelatedGuides(const UnitVector3d& direction) {
    AddGuide(*request.anchor, direction, GuideKind::Parallel);
    const Vector3d across = OnSurface().plane.normal.cross(direction);
    if (!across.isNull())
        AddGuide(*request.anchor, across, GuideKind::Perpendicular);
}

void Search::AddGuides(const std::deque<Point3d>& remembered, const std::optional<Surroundings::Edge>& edge) {
    if (edge && edge->center)
        AddPoint(*edge->center, SnapKind::Center);
    // Guides would lead away from a line that the point has to stay on.
    if (request.line)
        return;
    if (request.anchor) {
        AddAxisGuides(*request.anchor);
        if (request.direction)
            AddRelatedGuides(*request.direction);
        if (edge)
            AddRelatedGuides(LineOf(*edge).direction);
    }
    // With `keepToPlane` the point is first projected to the plane; otherwise `AddGuide` would
    // reject its guides for lying outside it.
    const auto addAligned = [&](const Point3d& point) { AddAxisGuides(Constrain(point)); };
    std::ranges::for_each(request.points, addAligned);
    std::ranges::for_each(remembered, addAligned);
    if (edge && !edge->isFacet)
        AddGuide(edge->from, LineOf(*edge).direction, GuideKind::Extension);
    AddAxisGuides(axes.origin());
}

void Search::AddIntersections() {
    if (request.line)
        return;
    for (auto first = lines.begin(); first != lines.end(); ++first) {
        for (auto second = first + 1; second != lines.end(); ++second) {
            // Skew lines have a closest point too, so the point must lie on both within the
            // tolerance. For edges this also rejects a crossing beyond their ends.
            const std::optional<Point3d> point = first->line.closestTo(second->line);
            if (!point || !first->Contains(*point) || !second->Contains(*point))
                continue;
            // Two edges leave this empty, which is how `Find` tells a crossing on the model from
            // an inferred one.
            std::vector<Guide> guides = first->guides;
            guides.insert(guides.end(), second->guides.begin(), second->guides.end());
            AddPoint(*point, SnapKind::Intersection, std::move(guides));
        }
        // A line parallel to the face, or lying in it, pierces it nowhere.
        if (!view.face || std::abs(view.face->plane.normal.dot(first->line.direction)) < kMeetTolerance)
            continue;
        const std::optional<Point3d> piercing = view.face->plane.intersect(first->line);
        if (piercing && first->Contains(*piercing))
            AddPoint(*piercing, SnapKind::Intersection, first->guides);
    }
}

// Gives nothing for a plane seen within about 1 degree of edge-on, or one met behind the viewer.
std::optional<Point3d> Search::Meet(const Plane& plane) const {
    if (std::abs(plane.normal.dot(view.ray.direction)) < kEdgeOnCosine)
        return std::nullopt;
    const std::optional<Point3d> point = plane.intersect(view.ray);
    return point && view.ray.parameterOf(*point) > 0 ? point : std::nullopt;
}

/// Where the pointer is when it snaps to nothing: on the face under it, or else on the plane that the tool works in.
InputPoint Search::OnSurface() const {
    InputPoint point;
    if (view.face) {
        const std::optional<Point3d> hit = view.face->plane.intersect(view.ray);
        // With `keepToPlane`, a face counts only where the hit lies in the requested plane too.
        if (hit && (!request.keepToPlane || request.plane->contains(*hit, kMeetTolerance))) {
            point.position = *hit;
            point.kind = SnapKind::Face;
            point.plane = FacingViewer(view.face->plane);
            point.face = view.face->path;
            return point;
        }
    }

    const Point3d base = request.anchor.value_or(Constrain(axes.origin()));
    Plane plane = request.plane.value_or(Plane::through(base, axes.axis(2)));
    // If the plane cannot be pointed at, even a requested one, the plane through `base` whose axis
    // faces the camera most takes its place.
    if (!Meet(plane)) {
        const auto facing = [&](int axis) { return std::abs(axes.axis(axis).dot(view.forward)); };
        plane = Plane::through(base, axes.axis(std::ranges::max({0, 1, 2}, {}, facing)));
    }
    point.position = plane.intersect(view.ray).value_or(base);
    point.plane = FacingViewer(plane);
    return point;
}

Point3d Search::OnRequestedLine() const {
    const Line3d& line = *request.line;
    double distance = 0;
    if (std::abs(line.direction.dot(view.forward)) > kEndOnCosine) {
        // Seen end-on, the line is followed by moving the pointer up and down the screen.
        const Vector3d across = view.forward.cross(view.forward.perpendicular());
        // Signed to point up in the world. Looking straight up or down makes z 0, and then the
        // small share of y settles the sign.
        const Vector3d upward = across.z + across.y * kEdgeOnCosine < 0 ? -across : across;
        // The pointer's shift from the line's origin, measured across the view, becomes the
        // distance along the line: one foot up is one foot forwards.
        distance = (view.ray.project(line.origin) - line.origin).dot(upward);
    } else {
        distance = line.parameterOf(line.closestTo(view.ray).value_or(line.origin));
    }
    return line.pointAt(RoundTo(distance, request.gridStep));
}

Point3d Search::OnGrid(const Point3d& point, const Plane& plane) const {
    const Point3d local = axes.invert() * point;
    const double step = request.gridStep;
    // Rounding happens in the working axes and may leave a sloping plane, hence the projection
    // back.
    return plane.project(axes * Point3d{RoundTo(local.x, step), RoundTo(local.y, step), RoundTo(local.z, step)});
}

// A requested line takes precedence over the plane. Without either, the point is returned as it
// is.
Point3d Search::Constrain(const Point3d& point) const {
    if (request.line)
        return request.line->project(point);
    return request.keepToPlane ? request.plane->project(point) : point;
}

const Surroundings::Edge* Search::NearestEdge() const {
    // Guides count as infinitely far, so one is found only when there are no edges, and its null
    // `edge` is then the answer.
    const auto best =
        std::ranges::min_element(lines, {}, [](const LineSnap& snap) { return snap.edge ? snap.offset : HUGE_VAL; });
    return best == lines.end() ? nullptr : best->edge;
}

InputPoint Search::Choose() const {
    InputPoint point = OnSurface();
    const auto rank = [&](const LineSnap& snap) {
        // Edges come before guides, then guides from the anchor before others, and only then the
        // distance counts: an edge 7 pixels away beats a guide at 1 pixel.
        return std::tuple(!snap.edge, snap.line.origin != request.anchor, snap.offset);
    };
    if (!points.empty()) {
        const PointSnap& best = *std::ranges::min_element(points, {}, &PointSnap::score);
        point.position = best.position;
        point.kind = best.kind;
        point.guides = best.guides;
    } else if (!lines.empty()) {
        const LineSnap& best = *std::ranges::min_element(lines, {}, rank);
        point.position = best.line.pointAt(RoundTo(best.line.parameterOf(best.nearest), request.gridStep));
        // Rounding can overshoot an edge. On one 2.3 long with a step of 0.5, 2.27 rounds to 2.5,
        // so the unrounded 2.27 is used.
        if (!best.Contains(point.position))
            point.position = best.nearest;
        point.kind = best.edge ? SnapKind::Edge : SnapKind::Guide;
        point.guides = best.guides;
    } else if (request.line) {
        point.position = OnRequestedLine();
        point.kind = SnapKind::Free;
    } else if (request.gridStep > 0) {
        point.position = OnGrid(point.position, point.plane);
        point.kind = point.face.IsValid() ? SnapKind::Face : SnapKind::Grid;
    }

    // `source` has to be taken before the constraint moves the point.
    point.source = point.position;
    point.position = Constrain(point.source);
    // A snap may lie off the surface found under the pointer. The plane is then moved through the
    // point, and the face is dropped, with its normal, since the point no longer lies on it.
    if (!point.plane.contains(point.position, kMeetTolerance)) {
        point.plane = Plane::through(point.position, point.face.IsValid() ? axes.axis(2) : point.plane.normal);
        point.face = {};
    }
    return point;
}

} // namespace

InputPoint InputPointFinder::Find(const Surroundings& surroundings, const SnapRequest& request, const Transf3d& axes) {
    Search search(surroundings, request, axes);
    search.AddModel();
    search.AddGuides(points, edge);
    search.AddIntersections();
    const InputPoint point = search.Choose();

    // Only exact snaps that needed no guide are worth remembering; an inferred crossing is not.
    const bool isOnModel = point.IsExact() && point.guides.empty();
    hoveredPoint = isOnModel ? std::optional(point.source) : std::nullopt;
    const Surroundings::Edge* nearest = search.NearestEdge();
    // An edge with a centre counts even if something else was chosen, so that resting near an arc
    // makes its centre available to `AddGuides`.
    const bool isOnEdge =
        nearest && (point.kind == SnapKind::Edge || point.kind == SnapKind::Midpoint || nearest->center);
    // Copied, because `nearest` points into the caller's `surroundings`.
    hoveredEdge = isOnEdge ? std::optional(*nearest) : std::nullopt;
    return point;
}

void InputPointFinder::Rest() {
    // Resting away from edges keeps the edge remembered before.
    if (hoveredEdge)
        edge = hoveredEdge;
    if (!hoveredPoint)
        return;
    // A point rested on again moves to the front instead of appearing twice. From A, B, C, resting
    // on B gives B, A, C, and then D gives D, B, A.
    std::erase_if(points, [&](const Point3d& point) { return point.isEqual(*hoveredPoint); });
    points.push_front(*hoveredPoint);
    if (points.size() > kRememberedPoints)
        points.pop_back();
}

// Clears the hovered point and edge too, so a `Rest` before the next `Find` remembers nothing.
void InputPointFinder::Reset() {
    const JournalCall journal(JournalType::GryphInferenceEngine, "Gryph.InferenceEngine.Reset");
    *this = {};
}

} // namespace Gryph
