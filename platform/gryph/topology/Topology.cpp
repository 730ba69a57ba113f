/*
 * Answers questions about a history's records by following the links between owners and children.
 * Two recursive collectors search down and up for a type, and Flood repeats a neighbour step until
 * nothing new turns up. Shared edges and vertices can be reached by several routes, so the public
 * functions remove repeats where these matter. Loop and face geometry rests on CoedgeStart, which
 * settles the direction in which an edge is used.
 */
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <unordered_set>

namespace Gryph {
namespace {

// Stops at a match, so nothing below a found object is searched. A body part of another type is
// entered only if its type value is lower than the one sought; this relies on nObjectType listing
// owners before the parts they own.
void CollectBelow(const History& history, const Record& record, nObjectType type, ObjectIDs& found) {
    if (record.type == type)
        found.push_back(record.id);
    else if (!IsBodyPart(record.type) || record.type < type)
        for (ObjectID child : record.Children())
            CollectBelow(history, history.Get(child), type, found);
}

// Follows all owners without a cut-off, so an object reached by two routes is added twice. Callers
// have to remove the repeats.
void CollectAbove(const History& history, const Record& record, nObjectType type, ObjectIDs& found) {
    if (record.type == type)
        found.push_back(record.id);
    else
        for (ObjectID owner : record.Owners())
            CollectAbove(history, history.Get(owner), type, found);
}

/// Everything that repeated steps reach from `start`, itself first.
template <class Neighbours>
ObjectIDs Flood(ObjectID start, const Neighbours& neighbours) {
    ObjectIDs reached{start};
    std::unordered_set<ObjectID> seen{start};
    // The list is both the result and the queue. It grows during the loop, so it is read by index;
    // iterators could dangle after push_back.
    for (std::size_t i = 0; i < reached.size(); ++i)
        for (ObjectID next : neighbours(reached[i]))
            if (seen.insert(next).second)
                reached.push_back(next);
    return reached;
}

} // namespace

// Chooses among three ways by input: a linear pass for sorted ids, a hash set for more than 64,
// and a quadratic search without further allocation for the rest.
void RemoveDuplicates(ObjectIDs& ids) {
    constexpr std::size_t kShortList = 64;
    if (std::ranges::is_sorted(ids)) {
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return;
    }
    if (ids.size() > kShortList) {
        std::unordered_set<ObjectID> seen(ids.size());
        std::erase_if(ids, [&](ObjectID id) { return !seen.insert(id).second; });
        return;
    }
    // Compacts in place: 5, 3, 5, 2 keeps 5 and 3, skips the second 5 and writes 2 into its slot,
    // then the list shrinks to three. The write position can't overtake the read position.
    ObjectID* const begin = ids.data();
    ObjectID* end = begin;
    for (ObjectID id : ids)
        if (std::find(begin, end, id) == end)
            *end++ = id;
    ids.resize(end - begin);
}

ObjectIDs Below(const History& history, ObjectID object, nObjectType type) {
    const Record& record = history.Get(object);
    ObjectIDs found;
    // Attributes are held apart from children, so they are filtered from the object's own list. An
    // object that is itself of the type takes the other branch and returns itself.
    if (IsAttribute(type) && record.type != type)
        std::ranges::copy_if(record.Attributes(), std::back_inserter(found),
                             [&](ObjectID id) { return history.TypeOf(id) == type; });
    else
        CollectBelow(history, record, type, found);
    // Neighbouring edges share vertices: a triangular face meets six edge ends, which shrink to
    // three vertices here.
    if (type == nObjectType::Edge || type == nObjectType::Vertex)
        RemoveDuplicates(found);
    return found;
}

ObjectIDs Above(const History& history, ObjectID object, nObjectType type) {
    ObjectIDs found;
    CollectAbove(history, history.Get(object), type, found);
    RemoveDuplicates(found);
    return found;
}

// Climbs through the first owner at each level, so for a part with several owners the others are
// not looked at.
ObjectID ElementOf(const History& history, ObjectID object) {
    const Record* record = &history.Get(object);
    while (!IsElement(record->type) && !record->Owners().empty())
        record = &history.Get(record->Owners().front());
    return record->id;
}

// A coedge's first child is its edge, whose children are the two ends. For an edge from A to B, a
// forward coedge starts at A and a reversed one at B.
ObjectID CoedgeStart(const History& history, const Record& coedge) {
    const bool forward = coedge.As<CoedgeData>().forward;
    return history.Get(coedge.Children().front()).Children()[forward ? 0 : 1];
}

ObjectIDs LoopVertices(const History& history, ObjectID loop) {
    ObjectIDs vertices;
    for (ObjectID coedge : history.Get(loop, nObjectType::Loop).Children())
        vertices.push_back(CoedgeStart(history, history.Get(coedge)));
    return vertices;
}

// Gives one ring per loop, in the order of the face's children. A coedge adds just its start
// point, so the first point is not repeated at the end of the ring.
Polygon FacePolygon(const History& history, ObjectID face) {
    Polygon polygon;
    for (ObjectID loop : history.Get(face, nObjectType::Face).Children()) {
        const IdRange coedges = history.Get(loop).Children();
        Ring& ring = polygon.emplace_back();
        ring.reserve(coedges.size());
        for (ObjectID coedge : coedges)
            ring.push_back(history.DataOf<VertexData>(CoedgeStart(history, history.Get(coedge))).point);
    }
    return polygon;
}

std::array<Point3d, 2> EdgePoints(const History& history, ObjectID edge) {
    const IdRange ends = history.Get(edge, nObjectType::Edge).Children();
    return {history.DataOf<VertexData>(ends[0]).point, history.DataOf<VertexData>(ends[1]).point};
}

ObjectIDs SmoothlyConnectedFaces(const History& history, ObjectID face) {
    // Called for its type check alone: without it, a body would pass through Below and appear in
    // the result.
    history.Get(face, nObjectType::Face);
    return Flood(face, [&](ObjectID current) {
        ObjectIDs neighbours;
        for (ObjectID edge : Below(history, current, nObjectType::Edge))
            if (history.DataOf<EdgeData>(edge).smooth)
                CollectAbove(history, history.Get(edge), nObjectType::Face, neighbours);
        // May hold repeats and the current face itself; Flood's set drops them.
        return neighbours;
    });
}

// The smoothness of the starting edge is fixed for the whole walk, so a path of smooth edges does
// not run on into sharp ones, nor the reverse.
ObjectIDs SmoothlyConnectedEdges(const History& history, ObjectID edge) {
    const bool smooth = history.DataOf<EdgeData>(edge).smooth;
    return Flood(edge, [&](ObjectID current) {
        ObjectIDs neighbours;
        for (ObjectID vertex : history.Get(current).Children())
            if (history.DataOf<VertexData>(vertex).smooth)
                for (ObjectID other : history.Get(vertex).Owners())
                    if (history.DataOf<EdgeData>(other).smooth == smooth)
                        neighbours.push_back(other);
        return neighbours;
    });
}

void RequireAttributeHolder(const Record& object) {
    using enum nObjectType;
    const nObjectType type = object.type;
    if (IsAttribute(type) || type == Lump || type == Shell || type == Loop || type == Coedge)
        throw Error(std::string("An object of type ") + TypeName(type) + " cannot have attributes.");
}

// An attribute of the history itself is recognised by having no owners. The pointers refer to the
// history's records and are not copies.
std::vector<const Record*> AttributesOf(const History& history, ObjectID object, nObjectType type) {
    std::vector<const Record*> found;
    if (object == INVALID_ID) {
        for (ObjectID id : history.AllOfType(type))
            if (const Record& record = history.Get(id); record.Owners().empty())
                found.push_back(&record);
    } else {
        for (ObjectID id : history.Get(object).Attributes())
            if (const Record& record = history.Get(id); record.type == type)
                found.push_back(&record);
    }
    return found;
}

// The list is complete before the first removal, so no attribute list is being walked while
// records go.
void RemoveAttributes(History& history, ObjectID object, nObjectType type) {
    for (const Record* attribute : AttributesOf(history, object, type))
        history.Remove(attribute->id);
}

} // namespace Gryph
