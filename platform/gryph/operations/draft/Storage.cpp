/*
 * Carries bodies of the model into drafts and back. Reading goes through `ReadBody` and
 * `FromShape`, writing through `ToShape` and `ReplaceBodies`. The link between the two sides is
 * the id in the origin of each vertex, edge and face: the lookups match by it, and `ToShape` lets
 * just one of several elements that name an id keep it. `Pieces` divides a draft by what hangs
 * together, and `StorePieces` needs the ids settled over the whole draft before it writes the
 * pieces one by one.
 */
#include "gryph/operations/draft/Storage.h"

#include "gryph/model/Model.h"
#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Imprint.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Welding.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Gryph::Modelling {
namespace {

/// Settles which of several elements that name one id gets it.
class Claims {
public:
    void Enter(const Origin& origin, double size) {
        const Claim claim{!origin.standsIn, size, &origin};
        Claim& best = claims.try_emplace(origin.id, claim).first->second;
        if (std::tie(claim.original, claim.size) > std::tie(best.original, best.size))
            best = claim;
    }

    // The holder is recognized by its address, not by its content. Ask with the very `Origin` that
    // was entered, since a copy of it gets `INVALID_ID`.
    ObjectID IdFor(const Origin& origin) const {
        const auto found = claims.find(origin.id);
        return found != claims.end() && found->second.holder == &origin ? origin.id : INVALID_ID;
    }

private:
    struct Claim {
        bool original;
        double size;
        // Points into the draft that is being written, which must neither change nor move until
        // the last id is handed out.
        const Origin* holder;
    };
    std::unordered_map<ObjectID, Claim> claims;
};

// A set, so that overlapping objects, such as a body and one of its own faces, do no harm.
std::unordered_set<ObjectID> IdsBelow(const History& history, const ObjectIDs& objects, nObjectType type) {
    std::unordered_set<ObjectID> ids;
    for (ObjectID object : objects)
        for (ObjectID id : Below(history, object, type))
            ids.insert(id);
    return ids;
}

// Expects the pieces sorted from large to small. It takes the cavities from the smallest up and
// tries the next larger piece first, so a cavity goes to the smallest solid around it. The first
// piece is never tested, as nothing larger could hold it.
void MoveCavitiesIntoSolids(std::vector<Draft>& pieces) {
    for (size_t cavity = pieces.size(); cavity-- > 1;) {
        // Closed faces with a negative volume point inward, which marks a cavity. Open sheets and
        // ordinary solids stay pieces of their own.
        if (!IsSolid(pieces[cavity]) || Volume(pieces[cavity]) > 0)
            continue;
        const Point3d point = Region(pieces[cavity], pieces[cavity].faces.front()).InnerPoint();
        for (size_t solid = cavity; solid-- > 0;) {
            if (SolidProbe(pieces[solid], SolidFaces(pieces[solid])).Classify(point) != Side::Inside)
                continue;
            pieces[solid].Append(pieces[cavity]);
            // Erasing shifts only the pieces behind this one, which have had their turn, so the
            // outer index stays right.
            pieces.erase(pieces.begin() + cavity);
            break;
        }
    }
}

} // namespace

Draft FromShape(const BodyShape& shape) {
    Draft draft;
    draft.body = {shape.id, shape.attributes};
    for (const BodyShape::Vertex& vertex : shape.vertices)
        draft.vertices.push_back({vertex.point, {vertex.id, vertex.attributes}, vertex.smooth});
    // A key does not tell which way its edge runs. The id of the start vertex is kept so that
    // `ToShape` can restore the direction.
    for (const BodyShape::Edge& edge : shape.edges)
        draft.edges.try_emplace({edge.from, edge.to}, DraftEdge{.origin = {edge.id, edge.attributes},
                                                                .smooth = edge.smooth,
                                                                .start = shape.vertices[edge.from].id});
    for (const BodyShape::Face& face : shape.faces) {
        DraftFace& added = draft.faces.emplace_back(DraftFace{face.loops, {}, {face.id, face.attributes}});
        // The first loop is the outline, and it alone gives the normal.
        added.normal = draft.AreaVector(added.loops.front()).normalized();
        // Adds the sides that the shape does not list as edges. Those entered above stay
        // untouched, since `try_emplace` leaves existing keys alone.
        ForEachSide(added, [&](int from, int to) { draft.edges.try_emplace({from, to}); });
    }
    draft.MarkLooseEdges();
    return draft;
}

// Works in two rounds: all elements enter their claims, and only then are ids handed out, because
// a later element may still take an id from an earlier one.
BodyShape ToShape(const Draft& draft) {
    Claims claims;
    for (const auto& [key, edge] : draft.edges) {
        claims.Enter(edge.origin, draft.LengthOf(key));
        // Only vertices that edges use compete. A leftover vertex, such as the many that each
        // piece from `Pieces` carries along, cannot take an id away from one in use.
        claims.Enter(draft.vertices[key.a].origin, 0);
        claims.Enter(draft.vertices[key.b].origin, 0);
    }
    for (const DraftFace& face : draft.faces)
        claims.Enter(face.origin, draft.AreaVector(face).length());

    BodyShape shape;
    shape.id = draft.body.id;
    shape.attributes = draft.body.attributes;
    for (const DraftVertex& vertex : draft.vertices)
        shape.vertices.push_back({vertex.point, vertex.smooth, claims.IdFor(vertex.origin), vertex.origin.attributes});
    for (const auto& [key, edge] : draft.edges) {
        // An edge that ran from vertex 7 to vertex 3 has the key 3, 7, and starts at b because b
        // bears the remembered id. If neither end bears it, the edge starts at a.
        const int from = edge.start != INVALID_ID && draft.vertices[key.b].origin.id == edge.start ? key.b : key.a;
        shape.edges.push_back({from, key.Other(from), edge.smooth, claims.IdFor(edge.origin), edge.origin.attributes});
    }
    for (const DraftFace& face : draft.faces)
        shape.faces.push_back({face.loops, claims.IdFor(face.origin), face.origin.attributes});
    return shape;
}

// The way through a shape computes the normals anew from the moved points. It also settles the
// ids, and drops what a shape does not hold, such as the `source` of faces.
Draft Transformed(const Draft& draft, const Transf3d& transform) {
    BodyShape shape = ToShape(draft);
    shape.Transform(transform);
    return FromShape(shape);
}

Draft Load(const History& history, ObjectID body) {
    return FromShape(ReadBody(history, body));
}

Draft Load(const History& history, const ObjectIDs& bodies) {
    Draft draft = bodies.empty() ? Draft() : Load(history, bodies.front());
    for (size_t i = 1; i < bodies.size(); ++i) {
        Draft added = Load(history, bodies[i]);
        // The active marks set the newcomer apart while `Imprint` runs. They are cleared at the
        // end of each round, before the next body comes in.
        added.SetActive(true);
        AppendWelded(draft, added);
        Imprint(draft);
        draft.SetActive(false);
    }
    return draft;
}

ObjectID Store(History& history, const ObjectIDs& oldBodies, const Draft& draft) {
    const BodyShape shape = ToShape(draft);
    const ObjectIDs bodies = ReplaceBodies(history, oldBodies, {&shape, 1});
    return bodies.empty() ? INVALID_ID : bodies.front();
}

ObjectID Store(History& history, const Draft& draft) {
    return Store(history, {draft.body.id}, draft);
}

ObjectIDs StorePieces(History& history, const ObjectIDs& oldBodies, const Draft& draft) {
    // The ids are shared out over the whole draft first, so that each goes to the largest heir in any piece.
    std::vector<Draft> pieces = Pieces(draft);
    // The round trip leaves each id with its winner alone, so that writing the pieces separately
    // cannot give it out twice. If face 12 was cut into areas of 6 and 2 that lie in different
    // pieces, the larger keeps 12 and the other gets `INVALID_ID`. A single piece needs none of
    // this, as its own `ToShape` settles the matter.
    if (pieces.size() > 1)
        pieces = Pieces(FromShape(ToShape(draft)));
    std::vector<BodyShape> shapes;
    for (const Draft& piece : pieces)
        shapes.push_back(ToShape(piece));
    return ReplaceBodies(history, oldBodies, shapes);
}

// Throws before the history is touched if the body has no closed part.
void ReworkSolid(History& history, ObjectID body, const std::function<Draft(const Draft&)>& rework) {
    const Draft draft = Load(history, body);
    const std::vector<int> solidFaces = SolidFaces(draft);
    Require(!solidFaces.empty(), "This works only on closed solids.");
    // `rework` can count on faces that point outward, whichever way the body had them.
    Draft solid = draft.Subset(solidFaces);
    if (Volume(solid) < 0)
        Reverse(solid);
    Draft result = rework(solid);
    AppendWelded(result, SheetsAndWires(draft, solidFaces));
    // `rework` may return a draft made from scratch, so the body's id and attributes are put back
    // before storing.
    result.body = draft.body;
    Store(history, result);
}

std::vector<Draft> Pieces(const Draft& draft) {
    DisjointSets connected(draft.vertices.size());
    for (const auto& [key, edge] : draft.edges)
        connected.Unite(key.a, key.b);
    // The loops of a face share no edges, so a hole would otherwise fall apart from its outline.
    for (const DraftFace& face : draft.faces)
        for (const Loop& loop : face.loops)
            connected.Unite(face.loops[0][0], loop[0]);

    std::map<int, Draft> byVertex;
    for (const auto& edge : draft.edges) {
        auto& edges = byVertex[connected.Find(edge.first.a)].edges;
        edges.insert(edges.end(), edge);
    }
    for (const DraftFace& face : draft.faces)
        byVertex[connected.Find(face.loops[0][0])].faces.push_back(face);

    std::vector<Draft> pieces;
    for (auto& [vertex, piece] : byVertex) {
        piece.body = draft.body;
        // Each piece gets all vertices, so that the indices in its edges and faces stay valid.
        piece.vertices = draft.vertices;
        pieces.push_back(std::move(piece));
    }
    // `MoveCavitiesIntoSolids` relies on this order.
    std::ranges::stable_sort(pieces, std::greater(), [](const Draft& piece) { return piece.Box().size().length(); });
    MoveCavitiesIntoSolids(pieces);
    return pieces;
}

// The map lists the bodies by ascending id. Within a body the objects keep the order in which they
// were given, and repeated ones stay repeated.
std::map<ObjectID, ObjectIDs> ByBody(const History& history, const ObjectIDs& objects) {
    Require(!objects.empty(), "Nothing was given to work on.");
    std::map<ObjectID, ObjectIDs> parts;
    for (ObjectID object : objects) {
        const nObjectType type = history.Get(object).type;
        Require(type == nObjectType::Body || IsBodyPart(type), "This works only on bodies and their parts.");
        parts[ElementOf(history, object)].push_back(object);
    }
    return parts;
}

ObjectIDs BodiesOf(const History& history, const ObjectIDs& objects) {
    ObjectIDs bodies;
    for (const auto& [body, parts] : ByBody(history, objects))
        bodies.push_back(body);
    return bodies;
}

// Several faces of the draft may name the same id after a cut, and all of them are found.
std::vector<int> FindFaces(const History& history, const Draft& draft, const ObjectIDs& objects) {
    const auto ids = IdsBelow(history, objects, nObjectType::Face);
    std::vector<int> faces = draft.FaceIndices();
    std::erase_if(faces, [&](int face) { return !ids.contains(draft.faces[face].origin.id); });
    return faces;
}

EdgeSet FindEdges(const History& history, const Draft& draft, const ObjectIDs& objects) {
    const auto ids = IdsBelow(history, objects, nObjectType::Edge);
    EdgeSet edges;
    for (const auto& [key, edge] : draft.edges)
        if (ids.contains(edge.origin.id))
            edges.insert(key);
    return edges;
}

std::set<int> FindVertices(const History& history, const Draft& draft, const ObjectIDs& objects) {
    const auto ids = IdsBelow(history, objects, nObjectType::Vertex);
    std::set<int> vertices;
    for (int vertex = 0; vertex < std::ssize(draft.vertices); ++vertex)
        if (ids.contains(draft.vertices[vertex].origin.id))
            vertices.insert(vertex);
    return vertices;
}

ObjectIDs OfType(const History& history, const ObjectIDs& objects, nObjectType type) {
    ObjectIDs found = objects;
    std::erase_if(found, [&](ObjectID object) { return history.TypeOf(object) != type; });
    return found;
}

// Takes ids from `firstNew` up to, but not including, the next id. With 40 and 45 these are 40 to
// 44.
void AppendNewFaces(const History& history, ObjectID body, ObjectID firstNew, ObjectIDs& faces) {
    for (ObjectID face : Below(history, body, nObjectType::Face))
        if (face >= firstNew && face < history.GetModel().NextId())
            faces.push_back(face);
}

// `draft` is declared before `index` and therefore built first, which the search for the index
// depends on.
LoadedFace::LoadedFace(const History& history, ObjectID id)
    : draft(Load(history, ElementOf(history, history.Get(id, nObjectType::Face).id))),
      index(FindFaces(history, draft, {id}).front()) {}

} // namespace Gryph::Modelling
