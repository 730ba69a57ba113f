#include "gryph/operations/draft/Sketching.h"

#include "gryph/model/History.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/draft/Filling.h"
#include "gryph/operations/draft/Imprint.h"
#include "gryph/operations/draft/Reach.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"
#include "gryph/picking/SpatialIndex.h"

#include <algorithm>
#include <unordered_set>

namespace Gryph::Modelling {
namespace {

/// The bodies whose boxes reach into a box, without those that are hidden or locked.
ObjectIDs BodiesNear(const History& history, const Interval3d& reach) {
    ObjectIDs bodies;
    const auto reaches = [&](const Interval3d& box) { return box.intersects(reach); };
    SpatialIndex::Instance().Of(history).Search(reaches, [&](const HistoryIndex::Entry& entry) {
        const Record& element = history.Get(entry.element);
        if (element.type == nObjectType::Body && IsDisplayed(history, element) && IsPickable(history, element))
            bodies.push_back(element.id);
    });
    std::ranges::sort(bodies);
    return bodies;
}

bool EdgesMeet(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
    return DistanceToSegment(a, c, d) <= kTolerance || DistanceToSegment(b, c, d) <= kTolerance ||
           DistanceToSegment(c, a, b) <= kTolerance || DistanceToSegment(d, a, b) <= kTolerance || Crossing(a, b, c, d);
}

/// How a wire lies on one body.
struct Contact {
    ObjectID body = INVALID_ID;
    bool touches = false;
    bool solid = false;
    /// How many of the wire's edges lie on its faces, and how many of those away from their boundaries.
    size_t carried = 0;
    size_t across = 0;
};

Contact ContactWith(const Draft& body, const Draft& wire) {
    const Interval3d reach = wire.Box();
    std::vector<Region> regions;
    for (const DraftFace& face : body.faces)
        if (body.BoxOf(face).intersects(reach))
            regions.emplace_back(body, face);
    std::vector<EdgeKey> edges;
    for (const auto& [key, edge] : body.edges)
        if (body.BoxOf(key).intersects(reach))
            edges.push_back(key);

    Contact contact{body.body.id};
    for (const auto& [key, edge] : wire.edges) {
        const Point3d &start = wire.At(key.a), &end = wire.At(key.b);
        Location best = Location::Outside;
        for (const Region& region : regions)
            if (region.InPlane(start) && region.InPlane(end))
                best = std::max(best, region.Locate(wire.Middle(key)));
        contact.carried += best != Location::Outside;
        contact.across += best == Location::Inside;
        const auto meets = [&](EdgeKey other) { return EdgesMeet(start, end, body.At(other.a), body.At(other.b)); };
        contact.touches = contact.touches || best != Location::Outside || std::ranges::any_of(edges, meets);
    }
    contact.solid = contact.touches && !SolidFaces(body).empty();
    return contact;
}

/// The bodies that a wire joins, the one whose id stays first. A wire that lies wholly on one solid does not fuse that
/// with the solids standing next to it.
ObjectIDs Hosts(const History& history, const Draft& wire, ObjectID given) {
    std::vector<Contact> contacts;
    for (ObjectID body : BodiesNear(history, wire.Box()))
        if (const Contact contact = ContactWith(Load(history, body), wire); contact.touches)
            contacts.push_back(contact);
    std::ranges::stable_sort(contacts, std::greater(), [&](const Contact& contact) {
        return std::tuple(contact.body == given, contact.solid, contact.carried, contact.across);
    });
    ObjectIDs hosts;
    if (given != INVALID_ID)
        hosts.push_back(given);
    for (const Contact& contact : contacts) {
        const Contact& first = contacts.front();
        const bool bystander = contact.solid && &contact != &first && first.solid && first.carried == wire.edges.size();
        if (contact.body != given && !bystander)
            hosts.push_back(contact.body);
    }
    return hosts;
}

/// Only new edges close faces, so that drawing beside an opening leaves it open. Drawing over old edges alone asks
/// for their faces back.
EdgeSet ClosingEdges(const Draft& draft) {
    const EdgeSet drawn = draft.ActiveEdges();
    EdgeSet fresh = drawn;
    std::erase_if(fresh, [&](EdgeKey key) { return draft.edges.at(key).origin.IsOriginal(); });
    return fresh.empty() ? drawn : fresh;
}

/// Returns the new faces. For a draft that is part of a solid, `surroundings` tell where it lies.
std::set<int> Draw(Draft& draft, Draft wire, const Region* fillOnly, const Surroundings* surroundings = nullptr) {
    for (auto& [key, edge] : wire.edges)
        edge.active = edge.loose = true;
    AppendWelded(draft, wire);
    Imprint(draft);
    std::optional<SolidProbe> solid;
    if (surroundings)
        solid.emplace(draft, draft.FaceIndices(), surroundings->reach, surroundings->outside);
    const std::set<int> faces = FillLoops(draft, ClosingEdges(draft), fillOnly, solid ? &*solid : nullptr);
    if (!faces.empty())
        OrientClosedPatches(draft, faces);
    return faces;
}

/// The flat bodies that lie inside new faces, and so become their holes.
ObjectIDs EnclosedBodies(const History& history, const Draft& draft, const std::set<int>& faces,
                         const ObjectIDs& hosts) {
    std::set<ObjectID> enclosed;
    for (int face : faces) {
        const Region region(draft, draft.faces[face]);
        const auto isInside = [&](const BodyShape::Vertex& v) { return region.Locate(v.point) == Location::Inside; };
        for (ObjectID body : BodiesNear(history, region.Box()))
            if (std::ranges::count(hosts, body) == 0 && std::ranges::all_of(ReadBody(history, body).vertices, isInside))
                enclosed.insert(body);
    }
    return {enclosed.begin(), enclosed.end()};
}

/// Appends the stored edges that lie along a wire, in its order.
void AppendEdgesAlong(const Draft& stored, const Draft& wire, ObjectIDs& edges) {
    const Interval3d reach = wire.Box();
    std::vector<EdgeKey> near;
    for (const auto& [key, edge] : stored.edges)
        if (reach.contains(stored.At(key.a)) && reach.contains(stored.At(key.b)))
            near.push_back(key);
    std::vector<EdgeKey> drawn;
    for (const auto& [key, edge] : wire.edges)
        drawn.push_back(key);
    std::ranges::stable_sort(drawn, {}, [](EdgeKey key) { return std::pair(key.b, -key.a); });

    for (EdgeKey side : drawn) {
        const Point3d &start = wire.At(side.a), &end = wire.At(side.b);
        std::multimap<double, ObjectID> pieces;
        std::erase_if(near, [&](EdgeKey key) {
            const bool along = DistanceToSegment(stored.At(key.a), start, end) <= 2 * kTolerance &&
                               DistanceToSegment(stored.At(key.b), start, end) <= 2 * kTolerance;
            if (along)
                pieces.emplace(start.distanceTo(stored.Middle(key)), stored.edges.at(key).origin.id);
            return along;
        });
        for (const auto& [distance, id] : pieces)
            edges.push_back(id);
    }
}

/// Draws on the faces of a solid that the wire reaches alone, when it touches no other body. Nothing, having changed
/// nothing, where the whole body is needed.
std::optional<ObjectID> SketchNear(History& history, const Draft& wire, ObjectIDs& edges,
                                   const SketchOptions& options) {
    const ObjectIDs near = BodiesNear(history, wire.Box());
    if (near.size() != 1 || (options.host != INVALID_ID && options.host != near.front()))
        return std::nullopt;
    std::optional<Reach> reach = ReachOf(history, near.front(), wire, true);
    if (!reach || !ContactWith(reach->draft, wire).touches)
        return std::nullopt;
    Transaction attempt(history.GetModel());
    try {
        Draw(reach->draft, wire, options.fillOnly, &reach->surroundings);
        const std::optional<ObjectIDs> faces = StoreNear(history, *reach, reach->draft, true);
        if (!faces)
            return std::nullopt;
        ObjectIDs looseEdges = history.Get(near.front()).Children().toVector();
        std::erase_if(looseEdges, [&](ObjectID child) { return history.TypeOf(child) != nObjectType::Edge; });
        // Each stored face lists the loops drawn first, then the holes that it kept unread.
        std::vector<ObjectIDs> drawn;
        for (size_t face = 0; face < faces->size(); ++face) {
            const IdRange loops = history.Get((*faces)[face]).Children();
            drawn.emplace_back(loops.begin(), loops.begin() + reach->draft.faces[face].loops.size());
        }
        AppendEdgesAlong(FromShape(ReadParts(history, *faces, looseEdges, drawn)), wire, edges);
    } catch (const Error&) {
        return std::nullopt;
    }
    attempt.Commit();
    return near.front();
}

} // namespace

Draft Wire(const std::vector<Point3d>& points, bool closed, const RecordPtr& curve) {
    Require(std::ranges::all_of(points, &Point3d::isFinite), "A point is not a finite number.");
    Draft wire;
    Loop chain = VertexFinder(wire).FindOrAdd(points);
    if (closed && !chain.empty())
        chain.push_back(chain.front());
    for (size_t i = 1; i < chain.size(); ++i) {
        if (chain[i - 1] == chain[i])
            continue;
        SetShape(wire.edges[{chain[i - 1], chain[i]}].origin, curve);
        wire.vertices[chain[i]].smooth = curve && (i + 1 < chain.size() || chain[i] == chain.front());
    }
    Require(!wire.edges.empty(), "A line needs two different points.");
    return wire;
}

ObjectID Sketch(History& history, const Draft& wire, ObjectIDs& edges, const SketchOptions& options) {
    if (const std::optional<ObjectID> body = SketchNear(history, wire, edges, options))
        return *body;
    ObjectIDs hosts = Hosts(history, wire, options.host);
    Draft draft = Load(history, hosts);
    const ObjectIDs enclosed = EnclosedBodies(history, draft, Draw(draft, wire, options.fillOnly), hosts);
    if (!enclosed.empty()) {
        hosts.insert(hosts.end(), enclosed.begin(), enclosed.end());
        draft = Load(history, hosts);
        Draw(draft, wire, options.fillOnly);
    }
    const ObjectID body = Store(history, hosts, draft);
    AppendEdgesAlong(Load(history, body), wire, edges);
    return body;
}

} // namespace Gryph::Modelling
