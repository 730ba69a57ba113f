/*
 * Turns an unordered set of edges into connected sets, or into the ordered points of one chain.
 * Both rest on a map from each vertex to the given edges that meet there. OfChain first rules out
 * separate pieces and branches, because its walk depends on having neither.
 */
#include "core/tools/Outline.h"

#include "gryph/model/History.h"

#include <map>
#include <set>

using namespace Gryph;

namespace Velmo {
namespace {

std::map<ObjectID, ObjectIDs> EdgesByVertex(const History& history, const ObjectIDs& edges) {
    std::map<ObjectID, ObjectIDs> byVertex;
    for (const ObjectID edge : edges)
        for (const ObjectID vertex : history.Get(edge).Children())
            byVertex[vertex].push_back(edge);
    return byVertex;
}

} // namespace

std::optional<Outline> Outline::OfChain(const EditContext& context, const ObjectIDs& edges) {
    const History& history = context.Records();
    const auto byVertex = EdgesByVertex(history, edges);
    const auto degree = [](const auto& entry) { return entry.second.size(); };
    // The order of the tests matters: no edges make no chains, so the maximum is never taken of an
    // empty map.
    if (SplitIntoChains(context, edges).size() != 1 || degree(*std::ranges::max_element(byVertex, {}, degree)) > 2)
        return std::nullopt;

    // A loop has as many vertices as edges, an open chain one more: a square has 4 and 4, three of
    // its sides 4 and 3.
    Outline outline{{}, byVertex.size() == edges.size()};
    // In an open chain this finds an end, with one edge. In a loop all vertices have two, and the
    // lowest ID wins.
    ObjectID vertex = std::ranges::min_element(byVertex, {}, degree)->first;
    ObjectID edge = INVALID_ID;
    while (outline.points.size() < byVertex.size()) {
        outline.points.push_back(context.toWorld * history.DataOf<VertexData>(vertex).point);
        const ObjectIDs& onward = byVertex.at(vertex);
        // Leaves by the edge not just walked; before the first step, INVALID_ID matches neither.
        edge = onward.front() == edge ? onward.back() : onward.front();
        const IdRange ends = history.Get(edge).Children();
        vertex = ends[0] == vertex ? ends[1] : ends[0];
    }
    return outline;
}

Outline::Nearest Outline::GetNearest(const Point3d& point) const {
    std::optional<Nearest> best;
    // Four points make four segments if closed, three if open.
    for (size_t i = 0; i < points.size() - (closed ? 0 : 1); ++i) {
        const Point3d& to = points[(i + 1) % points.size()];
        const Point3d candidate = ClosestOnSegment(points[i], to, point);
        if (!best || candidate.distanceTo(point) < best->point.distanceTo(point))
            best = {points[i], to, candidate};
    }
    return *best;
}

std::vector<ObjectIDs> SplitIntoChains(const EditContext& context, const ObjectIDs& edges) {
    const History& history = context.Records();
    const auto byVertex = EdgesByVertex(history, edges);
    std::set<ObjectID> taken;
    std::vector<ObjectIDs> chains;
    for (const ObjectID first : edges) {
        if (!taken.insert(first).second)
            continue;
        ObjectIDs& chain = chains.emplace_back(ObjectIDs{first});
        // Indexed, because the chain grows while it is being walked, which would invalidate
        // iterators.
        for (size_t i = 0; i < chain.size(); ++i)
            for (const ObjectID vertex : history.Get(chain[i]).Children())
                std::ranges::copy_if(byVertex.at(vertex), std::back_inserter(chain),
                                     [&](ObjectID edge) { return taken.insert(edge).second; });
    }
    return chains;
}

} // namespace Velmo
