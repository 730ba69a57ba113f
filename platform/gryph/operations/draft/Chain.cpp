/*
 * Puts edges end to end into chains, and takes a face or a single chain out of the model as an
 * outline. `Outline` loads the bodies, looks for a face first and falls back on edges, then checks
 * each chain for crossings and marks the vertices within curves as smooth.
 */
#include "gryph/operations/draft/Chain.h"

#include "gryph/operations/draft/Region.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Storage.h"

#include <algorithm>

namespace Gryph::Modelling {
namespace {

void RequireNoSelfCrossing(const Draft& draft, const Chain& chain) {
    // Starts two edges on, as neighbours share a vertex. In a closed chain of 4, edges 0 and 3 are
    // still compared, so `Crossing` must not count a shared end.
    for (size_t i = 0; i < chain.EdgeCount(); ++i)
        for (size_t j = i + 2; j < chain.EdgeCount(); ++j)
            Require(!Crossing(draft.At(chain[i]), draft.At(chain[i + 1]), draft.At(chain[j]), draft.At(chain[j + 1])),
                    "The edges cross each other.");
}

void SmoothCurves(Draft& draft, const Chain& chain) {
    // An open chain of 3 edges visits its inner vertices 1 and 2. A closed one also visits index
    // 3, which wraps round to vertex 0.
    for (size_t i = 1; i < chain.EdgeCount() + chain.closed; ++i) {
        const RecordPtr curve = ShapeOf(draft.edges.at({chain[i - 1], chain[i]}).origin);
        if (curve && curve == ShapeOf(draft.edges.at({chain[i], chain[i + 1]}).origin))
            draft.vertices[chain[i]].smooth = true;
    }
}

} // namespace

std::vector<Chain> Chains(const EdgeSet& edges) {
    std::map<int, std::vector<int>> neighbours;
    for (EdgeKey key : edges) {
        neighbours[key.a].push_back(key.b);
        neighbours[key.b].push_back(key.a);
    }
    EdgeSet left = edges;
    std::vector<Chain> chains;
    const auto follow = [&](int start, int next) {
        if (!left.contains({start, next}))
            return;
        Loop walk{start};
        // Erasing is also the test, so an edge joins one chain only and a ring ends where it
        // began. At an end or a branch `next` stays put, and the edge from a vertex to itself is
        // not found, which ends the walk.
        while (left.erase({walk.back(), next})) {
            const int previous = walk.back();
            walk.push_back(next);
            if (const std::vector<int>& around = neighbours[next]; around.size() == 2)
                next = around[around[0] == previous];
        }
        const bool closed = walk.front() == walk.back();
        walk.resize(walk.size() - closed);
        chains.push_back({std::move(walk), closed});
    };
    // Ends and branches go first, and the second pass picks up the rings. Starting 1-0-2 at vertex
    // 0 would break it into two chains.
    for (const bool fromEnds : {true, false})
        for (const auto& [vertex, around] : neighbours)
            if (!fromEnds || around.size() != 2)
                for (int next : around)
                    follow(vertex, next);
    return chains;
}

Outline::Outline(const History& history, const ObjectIDs& objects) {
    draft = Load(history, BodiesOf(history, objects));
    const std::vector<int> faces = FindFaces(history, draft, objects);
    Require(faces.size() <= 1, "A profile or path is one face, or one chain of edges.");
    isFace = !faces.empty();
    if (isFace) {
        paint = PaintOf(draft.faces[faces.front()].origin);
        for (const Loop& loop : draft.faces[faces.front()].loops)
            chains.push_back({loop, true});
    } else {
        chains = Chains(FindEdges(history, draft, objects));
        Require(chains.size() == 1, "The edges must form one chain that does not branch or cross itself.");
    }
    for (const Chain& chain : chains) {
        RequireNoSelfCrossing(draft, chain);
        SmoothCurves(draft, chain);
    }
}

Point3d Outline::Centre() const {
    return Modelling::Centre(Points());
}

// The mean of the corners, not of the area. Needs at least one point.
Point3d Centre(const std::vector<Point3d>& points) {
    Vector3d sum;
    for (const Point3d& point : points)
        sum += point - points.front();
    return points.front() + sum / static_cast<double>(points.size());
}

} // namespace Gryph::Modelling
