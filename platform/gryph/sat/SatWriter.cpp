/*
 * Turns the placed shapes of the chosen elements into the text of a SAT file. WriteSat first
 * copies each shape that has faces into a throwaway model as a body of its own, then hands that
 * model to Writer, which walks it breadth first from the bodies. Pointer gives a record its line
 * number and queues it the first time it is named, and Describe writes the queued records in that
 * same order. Pointers and lines agree only because the numbering and the queue grow together.
 */
#include "gryph/model/Transaction.h"
#include "gryph/sat/Sat.h"
#include "gryph/topology/PlacedShapes.h"

#include <algorithm>
#include <charconv>

namespace Gryph {
namespace {

using enum nObjectType;

// Starts with the space that parts it from the field before. Adding 0.0 turns -0.0 into 0.0, so
// "-0" is not written. The digits are the shortest that read back as the same double, at most 24
// characters, so the buffer holds them.
std::string Number(double value) {
    char text[32];
    return " " + std::string(text, std::to_chars(text, std::end(text), value + 0.0).ptr);
}

std::string Triple(const Vector3d& v) {
    return Number(v.x) + Number(v.y) + Number(v.z);
}

// The size in bytes goes before the text, so its end need not be searched for and it may hold
// spaces, # or $: "a #b" becomes " @4 a #b".
std::string Counted(const std::string& text) {
    return " @" + std::to_string(text.size()) + " " + text;
}

/// SAT's topology is the kernel's own, so each record becomes one line; a face, edge or vertex has a second for its
/// geometry.
class Writer {
public:
    Writer(const History& history, double unitsPerFoot) : history(history), unitsPerFoot(unitsPerFoot) {}

    /// Readers take the first lines for the bodies.
    std::string Write(const ObjectIDs& bodies) {
        for (const ObjectID body : bodies)
            Pointer(body);
        std::string text;
        // Describe adds to the queue while this runs, so the loop goes by index and asks for the
        // size each time; iterators would not survive the growth.
        for (std::size_t i = 0; i < queue.size(); ++i)
            text += Describe(history.Get(queue[i]));
        return text;
    }

private:
    /// Gives a record its line when it is first named.
    std::string Pointer(ObjectID object, int offset = 0) {
        if (object == INVALID_ID)
            return " $-1";
        // An entry that exists keeps its line; a new one gets the present count. With one body and
        // no attributes, the body gets 0, its lump 1, its shell 2 and the first face 3, whose
        // plane takes 4, so the next new record gets 5.
        const auto [entry, isNew] = lines.try_emplace(object, lineCount);
        if (isNew) {
            const nObjectType type = history.TypeOf(object);
            lineCount += type == Face || type == Edge || type == Vertex ? 2 : 1;
            queue.push_back(object);
        }
        return " $" + std::to_string(entry->second + offset);
    }

    /// The neighbour of the same type, `step` places along the list; around its end if `wrap`.
    ObjectID Neighbour(IdRange list, const Record& record, int step, bool wrap) const {
        const std::ptrdiff_t size = std::ssize(list);
        // The first search in a list notes the places of all its ids, so walking a long list does
        // not scan it again for each member. The loop also overwrites the zero that try_emplace
        // has just put in, which is what `place` then reads.
        const auto [place, isNew] = places.try_emplace({list.begin(), record.id});
        if (isNew)
            for (std::ptrdiff_t i = 0; i < size; ++i)
                places[{list.begin(), list[i]}] = i;
        // With `wrap` the walk ends at the latest on the record itself, whose type matches, so a
        // lone record is its own neighbour. Adding the size keeps the index from going negative:
        // from place 0 of 4, a step of -1 gives i = -1 and index 3.
        for (std::ptrdiff_t i = place->second + step; wrap || (i >= 0 && i < size); i += step)
            if (const ObjectID other = list[(i + size) % size]; history.TypeOf(other) == record.type)
                return other;
        return INVALID_ID;
    }

    ObjectID FirstOfType(IdRange list, nObjectType type) const {
        const auto found = std::ranges::find(list, type, [&](ObjectID id) { return history.TypeOf(id); });
        return found == list.end() ? INVALID_ID : *found;
    }

    Vector3d Position(ObjectID vertex) const {
        return history.DataOf<VertexData>(vertex).point.asVector() * unitsPerFoot;
    }

    /// A vertex must name an edge that is written, which a loose one is not.
    ObjectID FaceEdgeAt(const Record& vertex) const {
        return *std::ranges::find_if(vertex.Owners(), [&](ObjectID edge) {
            return FirstOfType(history.Get(edge).Owners(), Coedge) != INVALID_ID;
        });
    }

    std::string Describe(const Record& record) {
        // Pointers number the lines as they are met, so the pieces are joined in a fixed order.
        const auto line = [](const std::string& name, std::initializer_list<std::string> fields) {
            return std::accumulate(fields.begin(), fields.end(), name) + " #\n";
        };
        const auto geometry = [&](const char* name, const std::string& fields) {
            return line(name, {" $-1 -1 $-1", fields});
        };
        const std::string none = Pointer(INVALID_ID);
        const std::string head = Pointer(FirstOfType(record.Attributes(), StringAttribute)) + " -1" + none;
        const auto owner = [&]() -> const Record& { return history.Get(record.Owners()[0]); };
        const auto next = [&] { return Pointer(Neighbour(owner().Children(), record, 1, false)); };
        // A body, lump, shell, face or loop names just its first child; the others are reached
        // through that child's own next pointer.
        const auto child = [&](int index = 0) { return Pointer(record.Children()[index]); };

        switch (record.type) {
        case Body: return line("body", {head, child(), none, none});
        case Lump: return line("lump", {head, next(), child(), Pointer(owner().id)});
        case Shell: return line("shell", {head, next(), none, child(), none, Pointer(owner().id)});
        case Loop: return line("loop", {head, next(), child(), Pointer(owner().id)});
        case Face: {
            // Only the point on the plane is scaled, as directions have no unit: with normal 0 0
            // 1, distance 10 and 12 units per foot, the point is 0 0 120 and the normal stays 0 0
            // 1.
            const Plane& plane = record.As<FaceData>().plane;
            return line("face",
                        {head, next(), child(), Pointer(owner().id), none, Pointer(record.id, 1), " forward single"}) +
                   geometry("plane-surface", Triple(plane.normal * plane.distance * unitsPerFoot) +
                                                 Triple(plane.normal) + Triple(plane.normal.perpendicular()) +
                                                 " forward_v I I I I");
        }
        case Coedge: {
            // The coedges of an edge form a ring: two name each other, three or more go round, and
            // a lone one finds itself and is written without a partner.
            const ObjectID partner = Neighbour(history.Get(record.Children()[0]).Owners(), record, 1, true);
            return line("coedge",
                        {head, Pointer(Neighbour(owner().Children(), record, 1, true)),
                         Pointer(Neighbour(owner().Children(), record, -1, true)),
                         partner == record.id ? none : Pointer(partner), child(),
                         record.As<CoedgeData>().forward ? " forward" : " reversed", Pointer(owner().id), none});
        }
        case Edge: {
            // The direction has length 1, so the curve's parameter is the distance from the start
            // and the edge runs from 0 to its length: from 0 0 0 to 3 4 0, that is 0 to 5 along
            // 0.6 0.8 0.
            const Vector3d from = Position(record.Children()[0]), along = Position(record.Children()[1]) - from;
            return line("edge",
                        {head, child(0), " 0", child(1), Number(along.length()),
                         Pointer(FirstOfType(record.Owners(), Coedge)), Pointer(record.id, 1), " forward @7 unknown"}) +
                   geometry("straight-curve", Triple(from) + Triple(along.normalized()) + " I I");
        }
        case Vertex:
            return line("vertex", {head, Pointer(FaceEdgeAt(record)), Pointer(record.id, 1)}) +
                   geometry("point", Triple(Position(record.id)));
        default: {
            // Pointer is given no attributes but string ones, so those are what arrives here.
            // Their chain passes over attributes of other types and ends in $-1 both ways, where
            // the coedges of a loop go round.
            const auto& attribute = record.As<StringAttributeData>();
            return line("string_attrib-name_attrib-gen-attrib",
                        {" $-1 -1", Pointer(Neighbour(owner().Attributes(), record, 1, false)),
                         Pointer(Neighbour(owner().Attributes(), record, -1, false)), Pointer(owner().id),
                         " keep keep_kept ignore copy", Counted(attribute.key), Counted(attribute.value)});
        }
        }
    }

    const History& history;
    const double unitsPerFoot;
    std::unordered_map<ObjectID, int> lines;
    int lineCount = 0;
    ObjectIDs queue;
    /// Where each id stands in each list that has been searched, which the place where its first id lies tells apart:
    /// a record's children and its attributes share a list, but a list that holds the id searched for is not empty.
    mutable std::map<std::pair<IdList::const_iterator, ObjectID>, std::ptrdiff_t> places;
};

} // namespace

std::string WriteSat(const History& history, const ObjectIDs& elements, double unitsPerFoot) {
    Model flat;
    const Transaction scratch(flat);
    ObjectIDs bodies;
    // Shapes without faces are left out, so the count in the header is that of the bodies really
    // written.
    VisitPlacedShapes(history, elements, {}, [&](const BodyShape& shape, ObjectID) {
        if (!shape.faces.empty())
            bodies.push_back(AddBody(flat.Root(), shape));
    });
    Require(!bodies.empty(), "There are no faces to export.");

    constexpr double kMillimetresPerFoot = 304.8;
    // The third line starts with the millimetres in one unit: 304.8 units per foot write 1, and 1
    // unit per foot writes 304.8. As that number begins a line, substr(1) drops the space Number
    // puts in front.
    return "700 0 " + std::to_string(bodies.size()) + " 0\n@5 Velmo @8 ACIS 7.0 @24 Thu Jan 01 00:00:00 1970\n" +
           Number(kMillimetresPerFoot / unitsPerFoot).substr(1) + " 1e-06 1e-10\n" +
           Writer(flat.Root(), unitsPerFoot).Write(bodies) + "End-of-ACIS-data\n";
}

} // namespace Gryph
