/*
 * Marks in a draft where the faces of a tool meet those of a target. Target faces come before
 * firstToolFace, tool faces from there on. For each pair whose boxes meet, the points where either
 * boundary touches the other face are sorted along their common line, and the stretches between
 * them that lie on both faces become active edges. Loose edges are split where a tool face pierces
 * them.
 */
#include "gryph/operations/draft/Seams.h"

#include "gryph/operations/draft/Welding.h"

#include <algorithm>
#include <cmath>

namespace Gryph::Modelling {
namespace {

// Refers to the face inside the draft, so the draft's list of faces must not change while one is
// in use. The region has its own corners, so vertices may be added.
struct NearFace {
    const DraftFace& face;
    Region region;
};

std::vector<NearFace> FacesIn(const Draft& draft, int first, int end, const Interval3d& reach) {
    std::vector<NearFace> faces;
    for (int face = first; face < end; ++face)
        if (draft.BoxOf(draft.faces[face]).intersects(reach))
            faces.push_back({draft.faces[face], Region(draft, draft.faces[face])});
    return faces;
}

Interval3d BoxAround(const Draft& draft, int first, int end) {
    Interval3d box;
    for (int face = first; face < end; ++face)
        box.extend(draft.BoxOf(draft.faces[face]));
    return box;
}

/// Where a segment passes through a plane, with its ends clear of it.
std::optional<Point3d> Piercing(const Region& plane, const Point3d& start, const Point3d& end) {
    const double first = plane.Height(start), second = plane.Height(end);
    if (first * second > 0 || plane.InPlane(start) || plane.InPlane(end))
        return std::nullopt;
    // The heights have opposite signs here, so the divisor is not zero. Heights of 3 and -1 give 3
    // / 4, three quarters of the way along.
    return Lerp(start, end, first / (first - second));
}

/// Appends the points at which the boundary of one face meets the other face.
void AppendContacts(const Draft& draft, const DraftFace& face, const Region& other, std::vector<Point3d>& points) {
    const auto append = [&](const Point3d& point) {
        if (other.Box().contains(point) && other.LocateProjected(point) != Location::Outside)
            points.push_back(point);
    };
    ForEachSide(face, [&](int from, int to) {
        // The ends are taken in the order of the key, not of the walk, so two faces that run a
        // shared side in opposite directions compute the same point. A far end in the plane is
        // left to the next side, which starts there.
        const EdgeKey edge(from, to);
        if (other.InPlane(draft.At(from)))
            append(draft.At(from));
        else if (const auto point = Piercing(other, draft.At(edge.a), draft.At(edge.b)))
            append(*point);
    });
}

/// Adds the stretches that two faces have in common, unless they are parallel. Each begins and ends where the
/// boundary of one of them meets the other.
void AddSeam(Draft& draft, VertexFinder& finder, const NearFace& one, const NearFace& other) {
    const Vector3d direction = one.face.normal.cross(other.face.normal);
    if (direction.length() <= kTolerance * kTolerance || draft.AreCoplanar(one.face, other.face))
        return;
    std::vector<Point3d> points;
    AppendContacts(draft, one.face, other.region, points);
    AppendContacts(draft, other.face, one.region, points);
    std::ranges::stable_sort(points, {}, [&](const Point3d& point) { return direction.dot(point.asVector()); });
    // Neighbouring points may span a gap, so the middle is tested on both faces. If the target
    // covers 0 to 10 with a hole from 4 to 6, and the tool 2 to 8, the points are 2, 4, 6 and 8,
    // and the stretch from 4 to 6 is dropped.
    for (size_t i = 1; i < points.size(); ++i) {
        const Point3d middle = Lerp(points[i - 1], points[i], 0.5);
        if (points[i - 1].isEqual(points[i]) || one.region.LocateProjected(middle) == Location::Outside ||
            other.region.LocateProjected(middle) == Location::Outside)
            continue;
        const int start = finder.FindOrAdd(points[i - 1]), end = finder.FindOrAdd(points[i]);
        if (start != end)
            draft.edges[{start, end}].active = true;
    }
}

void DivideLooseEdges(Draft& draft, VertexFinder& finder, const Region& region) {
    std::map<EdgeKey, int> divisions;
    for (const auto& [key, edge] : draft.edges)
        if (const auto point = edge.loose ? Piercing(region, draft.At(key.a), draft.At(key.b)) : std::nullopt)
            if (region.LocateProjected(*point) != Location::Outside)
                divisions.emplace(key, finder.FindOrAdd(*point));
    // The edges are replaced only after the search, which walks the same map. Both halves copy the
    // whole edge and so stay loose, which lets later tool faces divide them again.
    for (const auto& [key, vertex] : divisions) {
        const DraftEdge whole = draft.edges.extract(key).mapped();
        draft.edges.try_emplace({key.a, vertex}, whole);
        draft.edges.try_emplace({vertex, key.b}, whole);
    }
}

} // namespace

void AddSeams(Draft& draft, int firstToolFace) {
    const int count = static_cast<int>(draft.faces.size());
    const std::vector<NearFace> targets = FacesIn(draft, 0, firstToolFace, BoxAround(draft, firstToolFace, count));
    const bool hasLooseEdges = std::ranges::any_of(draft.edges, [](const auto& edge) { return edge.second.loose; });
    VertexFinder finder(draft);
    for (const NearFace& tool : FacesIn(draft, firstToolFace, count, draft.Box())) {
        for (const NearFace& target : targets)
            if (target.region.Box().intersects(tool.region.Box()))
                AddSeam(draft, finder, target, tool);
        if (hasLooseEdges)
            DivideLooseEdges(draft, finder, tool.region);
    }
}

} // namespace Gryph::Modelling
