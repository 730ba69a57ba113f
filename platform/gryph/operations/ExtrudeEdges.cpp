/*
 * Sweeps edges along a vector into new faces of the same body. The selected edges are first
 * ordered into chains and given a direction, then swept, welded at their far ends and imprinted on
 * the rest of the body. New faces carry a source mark through these steps, by which the cleanup
 * tells them from the old ones when it removes duplicates. Each body is loaded, changed and stored
 * by itself.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Extrusion.h"
#include "gryph/operations/draft/Imprint.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// The edges in the direction that makes their faces agree: with each other, and with a sheet that ends at them.
/// A free loop gets faces that look outward.
std::vector<HalfEdge> Directed(const Draft& draft, const EdgeSet& edges, const Vector3d& direction) {
    const EdgeUses uses = draft.Uses();
    std::vector<HalfEdge> directed;
    for (Chain& chain : Chains(edges)) {
        // The first edge decides for its whole chain. If exactly one face uses it, the chain is
        // turned to run against that face, because neighbouring faces agree when they pass their
        // shared edge in opposite directions. Otherwise the chain should run anticlockwise about
        // `direction`: a square that does so stays as it is when swept up and is reversed when
        // swept down.
        const auto first = uses.find({chain[0], chain[1]});
        const bool endsSheet = first != uses.end() && first->second.size() == 1;
        if (endsSheet ? first->second.front().forward == (chain[0] < chain[1])
                      : draft.AreaVector(chain.vertices).dot(direction) < 0)
            std::ranges::reverse(chain.vertices);
        for (size_t i = 0; i < chain.EdgeCount(); ++i)
            if (!direction.normalized().isParallelTo(draft.At(chain[i + 1]) - draft.At(chain[i])))
                directed.push_back({chain[i], chain[i + 1]});
    }
    return directed;
}

/// Drops the new faces that lie on old ones.
void RemoveDoubledFaces(Draft& draft, int newSource) {
    std::set<int> doubled;
    for (int index : draft.FaceIndices()) {
        const DraftFace& face = draft.faces[index];
        if (face.source != newSource)
            continue;
        // A single point can speak for the whole face only once overlapping faces have been cut
        // along each other, so this must run after `Imprint`.
        const Point3d point = Region(draft, face).InnerPoint();
        if (std::ranges::any_of(draft.faces, [&](const DraftFace& old) {
                return old.source != newSource && draft.BoxOf(old).contains(point) && draft.AreCoplanar(old, face) &&
                       Region(draft, old).Locate(point) == Location::Inside;
            }))
            doubled.insert(index);
    }
    // Removal waits until the loop is done, so the indices collected stay valid.
    draft.RemoveFaces(doubled);
}

void Extrude(Draft& draft, const EdgeSet& edges, const Vector3d& direction) {
    constexpr int kNew = 1;
    const std::vector<HalfEdge> directed = Directed(draft, edges, direction);
    Require(!directed.empty(), "Edges cannot be extruded along themselves.");
    const size_t firstNew = draft.faces.size();
    std::set<int> farVertices;
    for (const auto& [near, far] : AddSweptFaces(draft, directed, direction, {}))
        farVertices.insert(far);
    // The swept faces are those from `firstNew` on. They are marked before welding and imprinting,
    // while that index still tells them apart.
    for (size_t face = firstNew; face < draft.faces.size(); ++face) {
        draft.faces[face].source = kNew;
        ForEachSide(draft.faces[face], [&](int from, int to) { draft.edges.at({from, to}).active = true; });
    }
    Weld(draft, farVertices);
    Imprint(draft);
    RemoveDoubledFaces(draft, kNew);
    draft.RemoveUnusedEdges();
}

} // namespace

Result APIExtrudeEdges(HistoryID history, const ObjectIDs& edges, const Vector3d& direction, ObjectIDs& faces) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIExtrudeEdges", history, edges, direction);
    return Edit(history, [&](History& target) {
        RequireDistance(direction.length());
        for (const auto& [body, parts] : ByBody(target, edges)) {
            Draft draft = Load(target, body);
            Extrude(draft, FindEdges(target, draft, parts), direction);
            // Read before `Store`, so that ids from here on belong to what storing creates.
            const ObjectID firstNew = target.GetModel().NextId();
            AppendNewFaces(target, Store(target, draft), firstNew, faces);
        }
    });
}

} // namespace Gryph
