/*
 * Transforms and deletes faces, edges and vertices inside bodies. Both entry points group the
 * parts by body, so that each body is loaded, changed as a draft and stored once, all within a
 * single edit. Deletion works down from faces to vertices to edges, because each step changes what
 * the next one finds in the draft.
 */
#include "gryph/operations/TopologyEdits.h"

#include "gryph/model/Transaction.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Storage.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// The edges at vertices; one in the middle of a straight run is just removed.
EdgeSet EdgesLostWith(Draft& draft, const std::set<int>& vertices) {
    // The indices in `vertices` are used again below, so this relies on the removal leaving vertex
    // indices valid.
    RemoveStraightVertices(draft, vertices);
    EdgeSet edges;
    for (const auto& [key, edge] : draft.edges)
        if (vertices.contains(key.a) || vertices.contains(key.b))
            edges.insert(key);
    return edges;
}

void DeleteEdges(Draft& draft, const EdgeSet& edges) {
    // The other edges of a face that loses one stay, so that drawing it again brings the face back.
    for (auto& [key, edge] : draft.edges)
        edge.loose = true;
    // Merging comes first, so that a line drawn across a flat face vanishes and leaves the face
    // whole. Edges still in use afterwards take their faces with them: deleting one edge of a cube
    // removes two faces and leaves four, with the other 11 edges.
    MergeCoplanarFaces(draft, [&](EdgeKey key, const DraftFace&, const DraftFace&) { return edges.contains(key); });
    std::set<int> faces, ends;
    for (const auto& [key, uses] : draft.Uses())
        if (edges.contains(key))
            for (const EdgeUse& use : uses)
                faces.insert(use.face);
    draft.RemoveFaces(faces);
    for (EdgeKey key : edges) {
        draft.edges.erase(key);
        ends.insert({key.a, key.b});
    }
    RemoveStraightVertices(draft, ends);
}

void DeleteParts(History& history, ObjectID body, const ObjectIDs& parts) {
    Draft draft = Load(history, body);
    // Counted before anything is removed, so that a body which already had separate pieces is not
    // split for that alone.
    const size_t pieces = Pieces(draft).size();
    const std::vector<int> faces = FindFaces(history, draft, parts);
    draft.RemoveFaces({faces.begin(), faces.end()});
    draft.RemoveUnusedEdges();

    EdgeSet edges = EdgesLostWith(draft, FindVertices(history, draft, OfType(history, parts, nObjectType::Vertex)));
    edges.merge(FindEdges(history, draft, OfType(history, parts, nObjectType::Edge)));
    if (!edges.empty())
        DeleteEdges(draft, edges);
    // Edges left lying on a face stay with it.
    const std::vector<Draft> left = Pieces(draft);
    // One piece with faces plus stray edges remains a single body; two pieces with faces, or wires
    // alone, become separate bodies.
    const auto withFaces = std::ranges::count_if(left, [](const Draft& piece) { return !piece.faces.empty(); });
    if (left.size() > pieces && withFaces != 1)
        StorePieces(history, {body}, draft);
    else
        Store(history, draft);
}

} // namespace

Result TransformTopology(HistoryID history, const ObjectIDs& parts, const Transf3d& transform) {
    return Edit(history, [&](History& target) {
        Require(transform.isInvertible(), "The transform would flatten the geometry.");
        for (const auto& [body, objects] : ByBody(target, parts)) {
            Draft draft = Load(target, body);
            const std::set<int> vertices = FindVertices(target, draft, objects);
            // When every vertex moves, no neighbour has to adapt, so the draft is transformed as a
            // whole instead of deformed.
            if (vertices.size() == draft.vertices.size())
                draft = Transformed(draft, transform);
            else
                Deform(draft, MovesUnder(draft, vertices, transform), &transform);
            Store(target, draft);
        }
    });
}

Result DeleteTopology(HistoryID history, const ObjectIDs& parts) {
    return Edit(history, [&](History& target) {
        for (const auto& [body, objects] : ByBody(target, parts))
            DeleteParts(target, body, objects);
    });
}

} // namespace Gryph
