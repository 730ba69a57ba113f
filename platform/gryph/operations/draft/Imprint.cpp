/*
 * Splits the edges of a draft where they meet near the active ones, then divides the faces that
 * active edges run through. Each round first collects the vertices inside every edge and then
 * replaces the edges and face loops together, until nothing is left to split or the rounds run
 * out. Faces come last, because dividing them judges an edge by its middle, which works only if it
 * no longer crosses an outline. The reach of the active edges limits the work throughout.
 */
#include "gryph/operations/draft/Imprint.h"

#include "gryph/operations/draft/Region.h"
#include "gryph/operations/draft/Tracing.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Gryph::Modelling {
namespace {

struct BoxedEdge {
    EdgeKey key;
    Interval3d box;
    bool active;
};

/// The vertices found inside each edge.
using Splits = std::map<EdgeKey, std::set<int>>;

Interval3d ActiveBox(const Draft& draft) {
    Interval3d box;
    for (EdgeKey key : draft.ActiveEdges())
        box.extend(draft.BoxOf(key));
    return box;
}

/// Sorted by where they begin along x.
std::vector<BoxedEdge> EdgesIn(const Draft& draft, const Interval3d& reach) {
    std::vector<BoxedEdge> found;
    for (const auto& [key, edge] : draft.edges)
        if (const Interval3d box = draft.BoxOf(key); box.intersects(reach))
            found.push_back({key, box, edge.active});
    std::ranges::stable_sort(found, {}, [](const BoxedEdge& edge) { return edge.box.min.x; });
    return found;
}

/// Calls `visit` for the pairs of edges whose boxes overlap and of which at least one is active.
template <class Visit>
void ForEachClosePair(const std::vector<BoxedEdge>& edges, Visit&& visit) {
    // The edges are sorted by where they begin, so the first one that begins beyond the end of
    // edge i rules out all after it. If edge i ends at x = 5, one that begins at 6 stops the
    // search.
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size() && edges[j].box.min.x <= edges[i].box.max.x + kTolerance; ++j)
            if ((edges[i].active || edges[j].active) && edges[i].box.intersects(edges[j].box))
                visit(edges[i].key, edges[j].key);
}

Splits FindSplits(Draft& draft, const Interval3d& reach) {
    Splits splits;
    const auto split = [&](EdgeKey edge, int vertex) {
        // A crossing at an edge's own end yields that end vertex, which splits nothing.
        if (vertex != edge.a && vertex != edge.b)
            splits[edge].insert(vertex);
    };
    const auto splitAtEnds = [&](EdgeKey edge, EdgeKey other) {
        for (int end : {other.a, other.b})
            if (DistanceToSegment(draft.At(end), draft.At(edge.a), draft.At(edge.b)) <= kTolerance &&
                draft.At(end).distanceTo(draft.At(edge.a)) > kTolerance &&
                draft.At(end).distanceTo(draft.At(edge.b)) > kTolerance)
                split(edge, end);
    };
    // New crossings are added to the draft as vertices here, but edges and loops stay as they are
    // until SplitEdges.
    VertexFinder finder(draft);
    ForEachClosePair(EdgesIn(draft, reach), [&](EdgeKey one, EdgeKey other) {
        splitAtEnds(one, other);
        splitAtEnds(other, one);
        if (const auto point = Crossing(draft.At(one.a), draft.At(one.b), draft.At(other.a), draft.At(other.b))) {
            const int vertex = finder.FindOrAdd(*point);
            split(one, vertex);
            split(other, vertex);
        }
    });
    return splits;
}

/// Adds a piece of a split edge. Where it falls on another edge, the model's own edge wins over the operation's.
void AddPiece(Draft& draft, EdgeKey key, const DraftEdge& piece) {
    DraftEdge& edge = draft.edges.try_emplace(key, piece).first->second;
    // Both flags are combined before the edge can be replaced, so they survive whichever one wins.
    const bool active = edge.active || piece.active, loose = edge.loose || piece.loose;
    const auto rank = [](const DraftEdge& e) {
        // Compared from left to right: an original edge beats any other, then one with an id, then
        // the one with more attributes, then a smooth one. On a tie the edge already there stays.
        return std::tuple(e.origin.IsOriginal(), e.origin.id != INVALID_ID, e.origin.attributes.size(), e.smooth);
    };
    if (rank(piece) > rank(edge))
        edge = piece;
    edge.active = active;
    edge.loose = loose;
}

Loop WithSplits(const Loop& loop, const std::map<EdgeKey, Loop>& inner) {
    Loop result;
    for (size_t i = 0; i < loop.size(); ++i) {
        const int from = loop[i], to = loop[(i + 1) % loop.size()];
        result.push_back(from);
        const auto found = inner.find({from, to});
        // The inner vertices are ordered from the lower end of the edge to the higher, so a loop
        // running the other way takes them backwards. With 9 and 10 inside edge 3–7, a loop with
        // 7→3 becomes 7, 10, 9, 3.
        if (found != inner.end() && from < to)
            result.insert(result.end(), found->second.begin(), found->second.end());
        else if (found != inner.end())
            result.insert(result.end(), found->second.rbegin(), found->second.rend());
    }
    return result;
}

void SplitEdges(Draft& draft, const Splits& splits, const Interval3d& reach) {
    std::map<EdgeKey, Loop> inner;
    std::map<EdgeKey, DraftEdge> wholes;
    for (const auto& [key, vertices] : splits) {
        Loop& ordered = inner[key] = Loop(vertices.begin(), vertices.end());
        const Point3d start = draft.At(key.a);
        std::ranges::sort(ordered, {}, [&](int vertex) { return start.distanceTo(draft.At(vertex)); });
        // All split edges are taken out before any piece goes in. A piece with the same ends as an
        // edge still waiting would otherwise be merged into it and taken out with it.
        wholes.insert(draft.edges.extract(key));
    }
    for (const auto& [key, whole] : wholes) {
        int previous = key.a;
        // Edge 3–7 with 9 and 10 inside becomes 3–9 and 9–10 here, and 10–7 after the loop.
        for (int vertex : inner[key])
            AddPiece(draft, {std::exchange(previous, vertex), vertex}, whole);
        AddPiece(draft, {previous, key.b}, whole);
    }
    for (DraftFace& face : draft.faces)
        if (draft.BoxOf(face).intersects(reach))
            for (Loop& loop : face.loops)
                loop = WithSplits(loop, inner);
}

/// The edges that may run through a face: those of the operation, and those that lack a face on one side.
std::vector<BoxedEdge> DividingEdges(const Draft& draft) {
    const std::vector<EdgeKey> sides = draft.Sides();
    std::vector<BoxedEdge> edges;
    // The binary search needs the sides sorted, with an edge listed once for each face side that
    // uses it.
    for (const auto& [key, edge] : draft.edges)
        if (edge.active || std::ranges::equal_range(sides, key).size() < 2)
            edges.push_back({key, draft.BoxOf(key), edge.active});
    return edges;
}

/// The pieces of a face; none if no active edge runs through it.
std::vector<DraftFace> Divide(const Draft& draft, const DraftFace& face, const std::vector<BoxedEdge>& edges) {
    const Region region(draft, face);
    std::vector<HalfEdge> halfEdges;
    bool divided = false;
    for (const auto& [key, box, active] : edges) {
        if (!box.intersects(region.Box()) || !region.InPlane(draft.At(key.a)) || !region.InPlane(draft.At(key.b)) ||
            region.Locate(draft.Middle(key)) != Location::Inside)
            continue;
        // An edge inside the face borders a piece on either side, so it goes in both ways. The
        // face's own sides go in only one way, which keeps the area outside from being traced.
        halfEdges.push_back({key.a, key.b});
        halfEdges.push_back({key.b, key.a});
        // Inactive edges help to shape the pieces but do not divide a face on their own.
        divided |= active;
    }
    if (!divided)
        return {};
    ForEachSide(face, [&](int from, int to) { halfEdges.push_back({from, to}); });
    return TraceFaces(draft, halfEdges, face);
}

void SplitFaces(Draft& draft, const Interval3d& reach) {
    const std::vector<BoxedEdge> edges = DividingEdges(draft);
    // The count is fixed beforehand, so pieces added at the end are not divided again.
    for (size_t face = 0, count = draft.faces.size(); face < count; ++face) {
        if (!draft.BoxOf(draft.faces[face]).intersects(reach))
            continue;
        std::vector<DraftFace> pieces = Divide(draft, draft.faces[face], edges);
        if (pieces.empty())
            continue;
        // One piece takes the place of the face, so other indices stay valid. If face 4 of 10
        // falls into three, the pieces end up at 4, 10 and 11.
        draft.faces[face] = std::move(pieces.back());
        draft.faces.insert(draft.faces.end(), pieces.begin(), pieces.end() - 1);
    }
}

} // namespace

void Imprint(Draft& draft) {
    // An edge that overlaps another learns of the crossings on that one only once both are in pieces.
    constexpr int kMostRounds = 4;
    // Splitting does not carry the active edges beyond their box, so it is measured once for all
    // rounds.
    const Interval3d reach = ActiveBox(draft);
    for (int round = 0; round < kMostRounds; ++round) {
        const Splits splits = FindSplits(draft, reach);
        if (splits.empty())
            break;
        SplitEdges(draft, splits, reach);
    }
    SplitFaces(draft, reach);
}

} // namespace Gryph::Modelling
