/*
 * Tells where a point lies on a flat face with holes, finds a point inside one, and checks that
 * its loops are well formed. A region takes the corners of a face once, flattens them into a frame
 * in its plane, and then works on the loops in two dimensions, the outline first and the holes
 * after it. A point is located by the parity of the sides that a ray crosses, unless it lies
 * within the tolerance of a side.
 */
#include "gryph/operations/draft/Region.h"

#include <algorithm>
#include <cmath>

namespace Gryph::Modelling {
namespace {

/// Near the middle, but not at it, where other geometry tends to touch.
constexpr double kOffCentre = 0.4637;

struct Segment {
    Point2d start;
    Point2d end;
};

template <class Visit>
void ForEachSide(const std::vector<Point2d>& loop, Visit&& visit) {
    const Point2d* previous = &loop.back();
    for (const Point2d& point : loop) {
        visit(*previous, point);
        previous = &point;
    }
}

bool IsNear(const Point2d& point, const Point2d& start, const Point2d& end) {
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double px = point.x - start.x, py = point.y - start.y;
    const double along = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ox = px - along * dx, oy = py - along * dy;
    return ox * ox + oy * oy <= kTolerance * kTolerance;
}

bool Spans(const Point2d& start, const Point2d& end, double y) {
    // An end exactly at y counts as not above it. A run of sides passing through a corner at that
    // height is thus counted once, a peak there not at all and a dip twice. A level side never
    // spans, which keeps XAt from dividing by zero.
    return (start.y > y) != (end.y > y);
}

double XAt(const Point2d& start, const Point2d& end, double y) {
    return start.x + (y - start.y) / (end.y - start.y) * (end.x - start.x);
}

Location LocateIn(const std::vector<Point2d>& loop, const Point2d& point) {
    bool inside = false, onBoundary = false;
    ForEachSide(loop, [&](const Point2d& start, const Point2d& end) {
        const double low = point.y - kTolerance, high = point.y + kTolerance;
        if ((start.y < low && end.y < low) || (start.y > high && end.y > high))
            return;
        onBoundary = onBoundary || IsNear(point, start, end);
        if (Spans(start, end, point.y) && XAt(start, end, point.y) > point.x)
            inside = !inside;
    });
    return onBoundary ? Location::Boundary : inside ? Location::Inside : Location::Outside;
}

bool Straddles(const Segment& side, const Segment& line) {
    // Turn gives the distance from the line times the line's length, so the margin is scaled by
    // that length. Both ends must lie more than the tolerance off, so sides that just share a
    // corner do not straddle.
    const double margin = kTolerance * std::hypot(line.end.x - line.start.x, line.end.y - line.start.y);
    const double first = Turn(line.start, line.end, side.start), second = Turn(line.start, line.end, side.end);
    return std::min(first, second) < -margin && std::max(first, second) > margin;
}

/// Whether two sides cross, or run along each other.
bool Conflict(const Segment& one, const Segment& other) {
    // Sides that run along each other do not straddle. Asking for the middle as well as the start
    // lets sides pass that only touch at a corner.
    const auto middleOn = [](const Segment& side, const Segment& on) {
        return IsNear({(side.start.x + side.end.x) / 2, (side.start.y + side.end.y) / 2}, on.start, on.end) &&
               IsNear(side.start, on.start, on.end);
    };
    return (Straddles(one, other) && Straddles(other, one)) || middleOn(one, other) || middleOn(other, one);
}

} // namespace

PlaneFrame::PlaneFrame(const Point3d& origin, const UnitVector3d& normal)
    : origin(origin), xAxis(normal.perpendicular()), yAxis(normal.cross(xAxis)) {}

Point2d PlaneFrame::Flatten(const Point3d& point) const {
    const Vector3d offset = point - origin;
    return {offset.dot(xAxis), offset.dot(yAxis)};
}

Point3d PlaneFrame::Lift(const Point2d& point) const {
    return origin + xAxis * point.x + yAxis * point.y;
}

double Turn(const Point2d& a, const Point2d& b, const Point2d& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double DistanceToSegment(const Point3d& point, const Point3d& start, const Point3d& end) {
    return point.distanceTo(ClosestOnSegment(start, end, point));
}

std::optional<Point3d> Crossing(const Point3d& start, const Point3d& end, const Point3d& otherStart,
                                const Point3d& otherEnd) {
    const Vector3d span = end - start, otherSpan = otherEnd - otherStart;
    const Vector3d normal = span.cross(otherSpan);
    const double squared = normal.dot(normal);
    if (squared == 0)
        return std::nullopt;
    // The place on the first line that is closest to the second. For (0,0,0) to (4,0,0) against
    // (1,-1,0) to (1,1,0) it is 16 / 64 = 0.25, the point (1,0,0). Skew lines get a place too, and
    // the distance test below turns them away.
    const double along = (otherStart - start).cross(otherSpan).dot(normal) / squared;
    const Point3d point = start + span * along;
    if (along <= 0 || along >= 1 || DistanceToSegment(point, otherStart, otherEnd) > kTolerance)
        return std::nullopt;
    const bool endTouches = DistanceToSegment(start, otherStart, otherEnd) <= kTolerance ||
                            DistanceToSegment(end, otherStart, otherEnd) <= kTolerance ||
                            DistanceToSegment(otherStart, start, end) <= kTolerance ||
                            DistanceToSegment(otherEnd, start, end) <= kTolerance;
    return endTouches ? std::nullopt : std::optional(point);
}

// The frame is built from the members origin and normal, so these must stay declared before it.
Region::Region(const Draft& draft, const DraftFace& face)
    : origin(draft.At(face.loops.front().front())), normal(face.normal), frame(origin, normal), box(draft.BoxOf(face)) {
    for (const Loop& loop : face.loops) {
        std::vector<Point2d>& flat = loops.emplace_back();
        flat.reserve(loop.size());
        for (int vertex : loop) {
            flat.push_back(frame.Flatten(draft.At(vertex)));
            // Corners of holes count too, so that InPlane accepts all the face's own corners. One
            // that lies two tolerances off makes the thickness three.
            thickness = std::max(thickness, kTolerance + std::abs(Height(draft.At(vertex))));
        }
    }
}

Location Region::Locate(const Point3d& point) const {
    return InPlane(point) ? LocateProjected(point) : Location::Outside;
}

Location Region::LocateProjected(const Point3d& point) const {
    const Point2d flat = frame.Flatten(point);
    const Location inOutline = LocateIn(loops.front(), flat);
    if (inOutline != Location::Inside)
        return inOutline;
    for (size_t hole = 1; hole < loops.size(); ++hole) {
        const Location inHole = LocateIn(loops[hole], flat);
        // The first hole that does not leave the point outside decides, which relies on holes not
        // overlapping. The rim of a hole is boundary of the face.
        if (inHole != Location::Outside)
            return inHole == Location::Inside ? Location::Outside : Location::Boundary;
    }
    return Location::Inside;
}

Point3d Region::InnerPoint() const {
    const auto inWidestGap = [](std::vector<double>& values, size_t step) {
        std::ranges::sort(values);
        size_t best = 0;
        for (size_t i = 0; i + 1 < values.size(); i += step)
            if (values[i + 1] - values[i] > values[best + 1] - values[best])
                best = i;
        return values[best] + (values[best + 1] - values[best]) * kOffCentre;
    };
    std::vector<double> heights;
    for (const auto& loop : loops)
        for (const Point2d& point : loop)
            heights.push_back(point.y);
    // No corner lies strictly between neighbouring heights, so the line at y cuts sides away from
    // their ends. Heights 0, 1 and 5 put it at 1 + 4 * 0.4637 = 2.8548.
    const double y = inWidestGap(heights, 1);

    std::vector<double> crossings;
    for (const auto& loop : loops)
        ForEachSide(loop, [&](const Point2d& start, const Point2d& end) {
            if (Spans(start, end, y))
                crossings.push_back(XAt(start, end, y));
        });
    // Sorted crossings pair up as entry and exit, hence the step of 2. Of 0, 2, 3 and 8, the gap
    // from 2 to 3 is passed over and 3 to 8 is widest, giving x = 5.3185. If all corners share one
    // height, nothing is crossed and the first corner serves.
    return crossings.size() < 2 ? origin : frame.Lift({inWidestGap(crossings, 2), y});
}

bool Region::IsSound() const {
    std::vector<Segment> sides;
    for (const auto& loop : loops)
        ForEachSide(loop, [&](const Point2d& start, const Point2d& end) {
            sides.push_back(start.x <= end.x ? Segment{start, end} : Segment{end, start});
        });
    std::ranges::sort(sides, {}, [](const Segment& side) { return side.start.x; });
    // The sides run left to right and are sorted by their left ends, so once one starts beyond the
    // right end of side i, all later ones do too.
    for (size_t i = 0; i < sides.size(); ++i)
        for (size_t j = i + 1; j < sides.size() && sides[j].start.x <= sides[i].end.x + kTolerance; ++j)
            if (Conflict(sides[i], sides[j]))
                return false;

    // As no sides conflict by now, one point speaks for the whole hole. It is the middle of a side
    // because a corner may touch another loop; an answer of Boundary passes.
    for (size_t hole = 1; hole < loops.size(); ++hole) {
        const Point2d &first = loops[hole][0], &second = loops[hole][1];
        const Point2d point{(first.x + second.x) / 2, (first.y + second.y) / 2};
        for (size_t other = 0; other < loops.size(); ++other)
            if (other != hole && LocateIn(loops[other], point) == (other == 0 ? Location::Outside : Location::Inside))
                return false;
    }
    return true;
}

} // namespace Gryph::Modelling
