// Cuts triangles with a plane and chains the cuts into regions.

#include "gryph/Measures.h"
#include "gryph/display/Tessellation.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"

#include <algorithm>

namespace Gryph {
namespace {

// Compares exactly, without a tolerance: "nearly equal" does not carry over from one pair to the
// next, and a map needs an order that does. Ends of cuts therefore meet only if their coordinates
// are equal.
struct PointOrder {
    bool operator()(const Point3d& a, const Point3d& b) const {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};

/// From start to end, with the solid on the left. Triangles that share a side compute the very same point on it.
using Cuts = std::multimap<Point3d, Point3d, PointOrder>;

Cuts CutTriangles(const Tessellation& shape, const Transf3d& transform, const Plane& plane) {
    std::vector<Point3d> points;
    std::vector<double> heights;
    for (const Point3d& point : shape.points) {
        const double height = plane.signedDistanceTo(points.emplace_back(transform * point));
        // Points within the tolerance count as lying in the plane, and below they are treated like
        // points beneath it.
        heights.push_back(std::abs(height) <= kTolerance ? 0 : height);
    }
    // Called with the lower end first whichever way the triangle runs, so both triangles at a side
    // compute the same point. Heights of -1 and 3 give -1 / -4 = 0.25 of the way up. The upper
    // height is above zero, so the divisor is never zero.
    const auto crossing = [&](std::uint32_t below, std::uint32_t above) {
        return Lerp(points[below], points[above], heights[below] / (heights[below] - heights[above]));
    };
    Cuts cuts;
    for (std::size_t i = 0; i < shape.indices.size(); i += 3) {
        Point3d start, end;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = shape.indices[i + k], to = shape.indices[i + (k + 1) % 3];
            // A side lying in the plane gives a cut for a triangle that rises from it, but none
            // for one that hangs below, so it is not cut from both.
            if (heights[from] > 0 && heights[to] <= 0)
                start = crossing(to, from);
            else if (heights[from] <= 0 && heights[to] > 0)
                end = crossing(from, to);
        }
        // The points are equal if the triangle does not cross the plane, or if it stands on it
        // with one corner.
        if (start != end)
            cuts.emplace(start, end);
    }
    return cuts;
}

Ring WithoutStraightCorners(const Ring& ring) {
    Ring corners;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // Compares with the last corner kept, so a row of points on one line disappears entirely:
        // (0, 0), (1, 0), (2, 0), (2, 2) loses only (1, 0).
        const Point3d& previous = corners.empty() ? ring.back() : corners.back();
        // The last point is followed by the first corner kept, as the ring's first point may have
        // been dropped.
        const Point3d& next = i + 1 < ring.size() || corners.empty() ? ring[(i + 1) % ring.size()] : corners.front();
        if (!ring[i].isEqual(ClosestOnSegment(previous, next, ring[i])))
            corners.push_back(ring[i]);
    }
    return corners;
}

/// Follows cuts until the walk meets itself, which closes a ring, or ends, which drops the cuts that led nowhere.
std::vector<Ring> ChainCuts(Cuts cuts) {
    std::vector<Ring> rings;
    Ring walk;
    // The index in the walk of each point on it; step and shorten change both together.
    std::map<Point3d, std::size_t, PointOrder> positions;
    const auto shorten = [&](std::size_t size) {
        for (; walk.size() > size; walk.pop_back())
            positions.erase(walk.back());
    };
    const auto step = [&](const Point3d& point) {
        const auto [entry, isNew] = positions.try_emplace(point, walk.size());
        if (isNew) {
            walk.push_back(point);
            return;
        }
        // If the walk A, B, C, D comes back to B, then B, C, D is a ring and A, B remains, from
        // where the walk goes on.
        rings.push_back(WithoutStraightCorners({walk.begin() + entry->second, walk.end()}));
        shorten(entry->second + 1);
    };
    while (!cuts.empty()) {
        if (walk.empty())
            step(cuts.begin()->first);
        // Each cut is taken out as it is followed, so the loop ends. At a dead end the walk goes
        // back one point and tries another cut from there.
        if (const auto next = cuts.find(walk.back()); next != cuts.end())
            step(cuts.extract(next).mapped());
        else
            shorten(walk.size() - 1);
    }
    return rings;
}

void AddRegions(Section& section, std::vector<Ring> rings, const UnitVector3d& normal) {
    const auto area = [&](const Ring& ring) { return AreaVector(ring).dot(normal); };
    // A mirrored or inside-out solid has every ring the wrong way round.
    if (AreaVector(rings).dot(normal) < 0)
        for (Ring& ring : rings)
            std::ranges::reverse(ring);
    // Ascending, so holes, whose area is negative, come first and outlines follow from small to
    // large. Both loops below depend on this.
    std::ranges::sort(rings, {}, area);

    std::vector<Polygon> regions;
    for (const Ring& ring : rings)
        if (area(ring) > kTolerance * kTolerance)
            regions.push_back({ring});
    for (const Ring& hole : rings) {
        if (area(hole) >= -kTolerance * kTolerance)
            break;
        // The first match is the smallest outline around the hole, so a hole in an island goes to
        // the island. The middle of a side is tested, since a corner may touch the outline.
        const auto smallest = std::ranges::find_if(regions, [&](const Polygon& region) {
            return area(region[0]) > -area(hole) && RingContains(region[0], normal, Lerp(hole[0], hole[1], 0.5));
        });
        if (smallest != regions.end())
            smallest->push_back(hole);
    }
    for (Polygon& region : regions) {
        // Holes run the other way and subtract themselves: an outline of 10 with a hole of 4 adds
        // 6.
        section.area += AreaVector(region).dot(normal);
        section.regions.push_back(std::move(region));
    }
}

// Uses the same rule as the cutting: a box that only touches the plane from below is left out, one
// that stands on it is not.
bool Reaches(const Interval3d& box, const Plane& plane) {
    const auto corners = box.corners();
    const auto isAbove = [&](const Point3d& corner) { return plane.signedDistanceTo(corner) > kTolerance; };
    return !box.isNull() && std::ranges::any_of(corners, isAbove) && !std::ranges::all_of(corners, isAbove);
}

} // namespace

Result APIGetSectionReadOnly(HistoryID history, ObjectID object, const Plane& plane, Section& section,
                             const Transf3d& transform) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetSectionReadOnly", history, object, plane,
                              transform);
    return Query(history, [&](const History& top) {
        Require(plane.normal.isFinite() && std::isfinite(plane.distance) && transform.isInvertible(),
                "The plane or transform is not usable.");
        Section result;
        VisitGeometry(top, object, transform, [&](const History& h, const Record& record, const Transf3d& placed) {
            // Spares the tessellation of whatever the plane misses.
            if (!Reaches(BoxOf(h, record.id, placed), plane))
                return;
            const Tessellation shape = Tessellate(h, record.id, TessellationDetail::ShapeOnly);
            // Done for one record at a time, so the winding is judged and holes are matched within
            // that record; where bodies overlap, both areas count.
            AddRegions(result, ChainCuts(CutTriangles(shape, placed, plane)), plane.normal);
        });
        section = std::move(result);
    });
}

Result APIGetHorizontalSectionReadOnly(HistoryID history, ObjectID object, double elevation, Section& section,
                                       const Transf3d& transform) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetHorizontalSectionReadOnly", history, object,
                              elevation, transform);
    return APIGetSectionReadOnly(history, object, {UnitVector3d::kZ, elevation}, section, transform);
}

} // namespace Gryph
