#include "gryph/operations/draft/Reach.h"

#include "gryph/model/Transaction.h"
#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace Gryph::Modelling {
namespace {

/// How far off a face the point that is known to lie outside is put. The reach is wider by twice as much.
constexpr double kClearance = 10 * kFlatnessTolerance;

thread_local int wholeBodiesOnly = 0;
thread_local std::size_t storedNear = 0;

bool PlaneMeets(const Plane& plane, const Interval3d& box) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const Point3d& corner : box.corners()) {
        const double height = plane.signedDistanceTo(corner);
        low = std::min(low, height);
        high = std::max(high, height);
    }
    return low <= kFlatnessTolerance && high >= -kFlatnessTolerance;
}

/// The ends of every other side reach every corner: large faces have many holes, so this is read often.
Interval3d LoopBox(const History& history, ObjectID loop) {
    Interval3d box;
    const IdRange coedges = history.Get(loop).Children();
    for (size_t side = 0; side < coedges.size(); side += 2)
        for (ObjectID vertex : history.Get(history.Get(coedges[side]).Children().front()).Children())
            box.extend(history.DataOf<VertexData>(vertex).point);
    return box;
}

Interval3d OutlineBox(const History& history, const Record& face) {
    return LoopBox(history, face.Children().front());
}

/// For each of the faces, which are sorted, its outline and those of the holes that are its own, sorted.
std::vector<ObjectIDs> LoopsOf(const History& history, const ObjectIDs& faces, const std::vector<ObjectID>& holes) {
    std::vector<ObjectIDs> loops;
    for (ObjectID face : faces)
        loops.push_back({history.Get(face).Children().front()});
    for (ObjectID hole : holes)
        if (const Record& loop = history.Get(hole); loop.Owners().size() == 1)
            if (const auto face = std::ranges::lower_bound(faces, loop.Owners().front());
                face != faces.end() && *face == loop.Owners().front())
                loops[face - faces.begin()].push_back(hole);
    for (ObjectIDs& list : loops)
        std::sort(list.begin() + 1, list.end());
    return loops;
}

/// Reads a face with its outline and those of its holes whose boxes hold the point; enough to tell where the point
/// lies on it.
Draft FaceAround(const History& history, ObjectID body, const Record& face, const Point3d& point) {
    const Interval3d spot = Interval3d{point, point}.inflated(kClearance);
    const ObjectIDs faces{face.id};
    return FromShape(
        ReadParts(history, faces, {}, LoopsOf(history, faces, history.Faces().HolesMeeting(history, body, spot))));
}

/// The holes of a face that the reach left out.
ObjectIDs FarHoles(const History& history, const Reach& reach, size_t face) {
    const ObjectIDs& near = reach.loops[face];
    ObjectIDs far;
    for (ObjectID loop : history.Get(reach.faces[face]).Children())
        if (loop != near.front() && !std::binary_search(near.begin() + 1, near.end(), loop))
            far.push_back(loop);
    return far;
}

/// Gives the holes that were left out to the piece of their face that holds them; nothing if one has no such piece.
/// Where just one piece of a face lies beyond the reach, it takes them all, unread.
std::optional<std::vector<KeptHoles>> PlaceFarHoles(const History& history, const Reach& reach, const Draft& result) {
    std::vector<KeptHoles> placed(result.faces.size());
    for (size_t face = 0; face < reach.faces.size(); ++face) {
        if (history.Get(reach.faces[face]).Children().size() == reach.loops[face].size())
            continue;
        // The holes left out lie beyond the box of the reach, so no piece inside it holds one.
        const Interval3d& near = reach.surroundings.reach;
        std::vector<int> pieces;
        for (int piece = 0; piece < std::ssize(result.faces); ++piece)
            if (const Interval3d box = result.BoxOf(result.faces[piece]);
                result.faces[piece].source == int(face) && !(near.contains(box.min) && near.contains(box.max)))
                pieces.push_back(piece);
        if (pieces.size() == 1) {
            placed[pieces.front()].restOf = int(face);
            continue;
        }
        std::vector<Region> regions;
        for (int piece : pieces)
            regions.emplace_back(result, result.faces[piece]);
        for (ObjectID hole : FarHoles(history, reach, face)) {
            const Point3d corner = history.DataOf<VertexData>(LoopVertices(history, hole).front()).point;
            const auto holder = std::ranges::find_if(regions, [&](const Region& region) {
                return region.Box().contains(corner) && region.Locate(corner) == Location::Inside;
            });
            if (holder == regions.end())
                return std::nullopt;
            placed[pieces[holder - regions.begin()]].holes.push_back(hole);
        }
    }
    return placed;
}

/// The loose edges of a body that reach into a box, with those that hang together with them through their ends: a
/// line drawn there may close a face with all of them.
ObjectIDs LooseEdgesMeeting(const History& history, const Record& body, const Interval3d& reach) {
    ObjectIDs edges;
    for (ObjectID child : body.Children()) {
        if (history.TypeOf(child) != nObjectType::Edge)
            continue;
        Interval3d box;
        for (const Point3d& point : EdgePoints(history, child))
            box.extend(point);
        if (box.intersects(reach))
            edges.push_back(child);
    }
    std::unordered_set<ObjectID> found(edges.begin(), edges.end());
    for (std::size_t next = 0; next < edges.size(); ++next)
        for (ObjectID vertex : history.Get(edges[next]).Children())
            for (ObjectID edge : history.Get(vertex).Owners())
                if (history.Get(edge).Owners().contains(body.id) && found.insert(edge).second)
                    edges.push_back(edge);
    return edges;
}

/// The sides along which the faces of the draft meet the rest of the body; nothing if an edge there or between them
/// lacks faces on either side running both ways. Sheets may hang from those edges, beyond the draft.
std::optional<std::vector<std::pair<int, int>>> Rim(const History& history, const Draft& draft, bool sheetsMayHang) {
    std::vector<std::pair<int, int>> rim;
    for (const auto& [key, uses] : draft.Uses()) {
        const Record& edge = history.Get(draft.edges.at(key).origin.id);
        if (!sheetsMayHang && edge.Owners().size() != 2)
            return std::nullopt;
        bool forward = false, backward = false;
        for (ObjectID coedge : edge.Owners())
            (history.DataOf<CoedgeData>(coedge).forward ? forward : backward) = true;
        if (!forward || !backward || uses.size() > 2 || (uses.size() == 2 && uses[0].forward == uses[1].forward))
            return std::nullopt;
        if (uses.size() == 1)
            rim.push_back(uses[0].forward ? std::pair(key.a, key.b) : std::pair(key.b, key.a));
    }
    return rim;
}

/// How many more times a ray leaves the body than it enters it, over all its faces; nothing if it grazes an edge.
std::optional<int> Winding(const History& history, ObjectID body, const Point3d& start, const UnitVector3d& direction) {
    int winding = 0;
    for (ObjectID face : history.Faces().FacesAlong(history, body, start, direction)) {
        const Record& record = history.Get(face);
        const Plane& plane = record.As<FaceData>().plane;
        const double approach = plane.normal.dot(direction), height = plane.signedDistanceTo(start);
        if (height * approach >= 0)
            continue;
        const Point3d hit = start + direction * (-height / approach);
        if (!OutlineBox(history, record).contains(hit))
            continue;
        const Draft single = FaceAround(history, body, record, hit);
        const Location location = Region(single, single.faces.front()).LocateProjected(hit);
        if (location == Location::Boundary)
            return std::nullopt;
        if (location == Location::Inside)
            winding += approach > 0 ? 1 : -1;
    }
    return winding;
}

/// A point near the tool just outside one of the faces, where the solid's faces are sure to be oriented outward.
std::optional<Point3d> OutsidePoint(const History& history, const Reach& reach, const Draft& tool) {
    std::vector<Point3d> candidates;
    for (const DraftFace& face : tool.faces)
        candidates.push_back(Region(tool, face).InnerPoint());
    // A line drawn across a face may end beyond it at both ends, but its middle lies on it.
    for (const auto& [key, edge] : tool.edges) {
        candidates.push_back(tool.At(key.a));
        if (tool.faces.empty())
            candidates.push_back(tool.Middle(key));
    }
    const Interval3d near = tool.Box().inflated(kClearance);
    const SolidProbe probe(reach.draft, reach.draft.FaceIndices());
    for (const DraftFace& face : reach.draft.faces) {
        const Region region(reach.draft, face);
        for (const Point3d& candidate : candidates) {
            const Point3d on = candidate - region.Normal() * region.Height(candidate);
            if (!near.contains(on) || region.LocateProjected(on) != Location::Inside)
                continue;
            const Point3d outside = on + region.Normal() * kClearance;
            if (probe.Crossings(on - region.Normal() * kClearance, outside) != 1)
                continue;
            const std::optional<int> winding = Winding(history, reach.body, outside, face.normal);
            if (!winding)
                continue;
            if (*winding != 0)
                return std::nullopt;
            return outside;
        }
    }
    return std::nullopt;
}

bool HangsTogether(const Draft& draft) {
    DisjointSets sets(draft.faces.size());
    for (const auto& [key, uses] : draft.Uses())
        for (const EdgeUse& use : uses)
            sets.Unite(uses.front().face, use.face);
    return sets.Groups().size() == 1;
}

bool KeepsRim(const Draft& draft, const std::vector<std::pair<int, int>>& rim) {
    std::map<std::pair<int, int>, int> sides;
    for (const DraftFace& face : draft.faces)
        ForEachSide(face, [&](int from, int to) { ++sides[{from, to}]; });
    return std::ranges::all_of(rim, [&](const std::pair<int, int>& side) {
        return sides[side] == 1 && !sides.contains({side.second, side.first});
    });
}

} // namespace

WholeBodiesOnly::WholeBodiesOnly() {
    ++wholeBodiesOnly;
}

WholeBodiesOnly::~WholeBodiesOnly() {
    --wholeBodiesOnly;
}

std::size_t EditsStoredNear() {
    return storedNear;
}

std::optional<Reach> ReachOf(const History& history, ObjectID body, const Draft& tool, bool drawing) {
    if (wholeBodiesOnly > 0)
        return std::nullopt;
    const Record& record = history.Get(body, nObjectType::Body);
    Reach reach{.body = body};
    reach.surroundings.reach = tool.Box().inflated(2 * kClearance);
    const Interval3d& box = reach.surroundings.reach;
    std::vector<ObjectID> candidates = history.Faces().FacesMeeting(history, body, box);
    std::ranges::sort(candidates);
    for (ObjectID face : candidates) {
        const Record& record = history.Get(face);
        if (!PlaneMeets(record.As<FaceData>().plane, box))
            continue;
        if (reach.shell != INVALID_ID && reach.shell != record.Owners().front())
            return std::nullopt;
        reach.shell = record.Owners().front();
        reach.faces.push_back(face);
    }
    if (reach.faces.empty())
        return std::nullopt;
    reach.looseEdges = LooseEdgesMeeting(history, record, box);
    if (!drawing && !reach.looseEdges.empty())
        return std::nullopt;

    reach.loops = LoopsOf(history, reach.faces, history.Faces().HolesMeeting(history, body, box));
    BodyShape shape = ReadParts(history, reach.faces, reach.looseEdges, reach.loops);
    shape.id = body;
    shape.attributes = ReadAttributes(history, record);
    reach.draft = FromShape(shape);
    std::optional<std::vector<std::pair<int, int>>> rim = Rim(history, reach.draft, drawing);
    if (!rim)
        return std::nullopt;
    reach.surroundings.rimSides = std::move(*rim);
    const std::optional<Point3d> outside = OutsidePoint(history, reach, tool);
    if (!outside)
        return std::nullopt;
    reach.surroundings.outside = *outside;
    return reach;
}

std::optional<ObjectIDs> StoreNear(History& history, const Reach& reach, const Draft& result, bool keepLooseEdges) {
    const std::vector<EdgeKey> sides = result.Sides();
    const auto isLoose = [&](const auto& edge) { return !std::ranges::binary_search(sides, edge.first); };
    if (result.faces.empty() || (!keepLooseEdges && std::ranges::any_of(result.edges, isLoose)) ||
        !HangsTogether(result) || !KeepsRim(result, reach.surroundings.rimSides))
        return std::nullopt;
    const std::optional<std::vector<KeptHoles>> holes = PlaceFarHoles(history, reach, result);
    if (!holes)
        return std::nullopt;
    std::optional<ObjectIDs> faces =
        ReplaceFaces(history, reach.shell, reach.faces, ToShape(result), reach.loops, *holes, reach.looseEdges);
    storedNear += faces.has_value();
    return faces;
}

bool CombineNear(History& history, ObjectID body, const Draft& tool, BooleanKind kind,
                 const std::function<void(Draft&)>& prepare) {
    std::optional<Reach> reach = ReachOf(history, body, tool);
    if (!reach)
        return false;
    if (prepare)
        prepare(reach->draft);
    // A failure on the way must not even use up ids.
    Transaction attempt(history.GetModel());
    try {
        if (!StoreNear(history, *reach, CombineNear(reach->draft, tool, kind, reach->surroundings)))
            return false;
    } catch (const Error&) {
        return false;
    }
    attempt.Commit();
    return true;
}

} // namespace Gryph::Modelling
