// Turns shapes into records, keeping the ids of the bodies that they replace.

#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/topology/BodyShape.h"
#include "gryph/topology/Shells.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_set>

namespace Gryph {
namespace {

// Records the tie on both sides: the owner lists the id and type of what it owns, and the owned
// record lists its owner. Both ids must already be final, since they are copied here.
void Link(Record& owner, Record& owned) {
    owner.AddOwned(owned.id, owned.type);
    owned.Owners().push_back(owner.id);
}

/// The records that are to replace some bodies. Until `Write`, the history still holds the old ones.
class Draft {
public:
    Draft(History& history, std::span<const ObjectID> oldBodies) : history(history) {
        for (ObjectID body : oldBodies)
            Release(history.Get(body, nObjectType::Body));
    }

    /// The old record, if its id is still to be had.
    const Record* Unclaimed(ObjectID id) const { return unclaimed.contains(id) ? history.Find(id) : nullptr; }
    // Finds records whose id has been claimed too. `OldEdgeBetween` needs that, because drafting a
    // vertex claims its id before the old edges around it are looked up.
    const Record* Old(ObjectID id) const { return history.Find(id); }

    // Grants the wanted id only while it is unclaimed and its old record has the same type.
    // Otherwise the record gets a new id, so a second request for one id never yields a duplicate,
    // and the id of an old face is not given to an edge.
    Record& Make(nObjectType type, ObjectID wanted) {
        const Record* old = Unclaimed(wanted);
        Record& record = records.emplace_back();
        record.type = type;
        record.id = old && old->type == type ? wanted : history.GetModel().NewId();
        unclaimed.erase(record.id);
        return record;
    }

    Attributes OldAttributes(const Record& old) const { return ReadAttributes(history, old); }

    // Call it once, at the end: it moves the records out of the draft. Until then the history has
    // only been read, apart from new ids drawn from its model.
    void Write() {
        for (ObjectID id : unclaimed)
            history.Erase(id);
        for (Record& record : records) {
            // Owners were appended in the order of drafting. Sorting keeps that order from making
            // a record look changed in the comparison below, which skips the records that equal
            // their old ones.
            record.Owners().Sort();
            if (const Record* old = history.Find(record.id); !old || *old != record)
                history.Put(std::move(record));
        }
    }

private:
    // Walks down through all that the record owns. Parts can have several owners, such as an edge
    // between two faces, so the walk stops at an id it has already met.
    void Release(const Record& record) {
        if (!unclaimed.insert(record.id).second)
            return;
        for (ObjectID owned : record.Owned())
            Release(history.Get(owned));
    }

    History& history;
    // Ids of the old records that no new record has taken yet. What remains here at `Write` is
    // erased.
    std::unordered_set<ObjectID> unclaimed;
    // A deque, because `Make` hands out references that must survive later additions at the end.
    std::deque<Record> records;
};

/// Drafts the records of one shape.
class BodyWriter {
public:
    // At first no vertex has a record or an edge, and each face is a shell of its own.
    BodyWriter(Draft& draft, const BodyShape& shape)
        : draft(draft), shape(shape), vertices(shape.vertices.size()), lastEdgeAt(shape.vertices.size(), kNone),
          shellOf(shape.faces.size()) {
        std::iota(shellOf.begin(), shellOf.end(), 0);
    }

    // Works once per writer, and the order matters. Faces need their ids before coedges can be
    // matched, given edges come before loops so that sides find them with their attributes, and
    // lumps and loose edges depend on what the loops recorded.
    ObjectID Run() {
        Record& body = draft.Make(nObjectType::Body, shape.id);
        Attach(body, shape.attributes);
        for (const BodyShape::Face& face : shape.faces)
            faces.push_back(&draft.Make(nObjectType::Face, face.id));
        // An edge given twice, in either direction, is drafted once, and the first one counts.
        for (const BodyShape::Edge& edge : shape.edges)
            if (!FindEdge(edge.from, edge.to))
                MakeEdge(edge);
        for (int face = 0; face < int(faces.size()); ++face)
            FillFace(face);
        MakeLumps(body);
        AddLooseEdges(body);
        // Both ends have records by now, as `MakeEdge` drafts them. The start is linked first, and
        // `EdgeForSide` relies on that when it reads the direction of an old edge.
        for (const EdgeEntry& edge : edges)
            for (int end : {edge.from, edge.to})
                Link(*edge.record, *vertices[end]);
        return body.id;
    }

private:
    static constexpr int kNone = -1;

    struct EdgeEntry {
        Record* record;
        int from, to;
        /// The edge before it in the list of its lower vertex.
        int previous;
        // The face that used the edge first; `kNone` at the end means a loose edge.
        int firstFace = kNone;
    };

    // Curves and surfaces are drafted once per shape and linked to each owner that uses them. Any
    // other attribute gets a record per owner and keeps its id only if this owner had it before,
    // so one copied from face 7 to face 9 gets a new id on face 9.
    void Attach(Record& owner, const Attributes& attributes) {
        for (const RecordPtr& attribute : attributes) {
            const bool isShared = IsCurveOrSurface(attribute->type);
            Record* record = isShared ? shared[attribute] : nullptr;
            if (!record) {
                CheckData(*attribute);
                const bool wasHere = isShared || attribute->Owners().contains(owner.id);
                record = &draft.Make(attribute->type, wasHere ? attribute->id : INVALID_ID);
                record->data = attribute->data;
                if (isShared)
                    shared[attribute] = record;
            }
            // A curve or surface listed twice for one owner is linked once.
            if (!owner.Attributes().contains(record->id))
                Link(owner, *record);
        }
    }

    // Drafts the vertex on first use, so a vertex without edges gets no record. The index must
    // have passed the check in `FindEdge`.
    Record& VertexAt(int index) {
        if (!vertices[index]) {
            const BodyShape::Vertex& vertex = shape.vertices[index];
            vertices[index] = &draft.Make(nObjectType::Vertex, vertex.id);
            vertices[index]->Set(VertexData{vertex.point, vertex.smooth});
            CheckData(*vertices[index]);
            Attach(*vertices[index], vertex.attributes);
        }
        return *vertices[index];
    }

    // Ignores direction by searching the list of the lower vertex. After edges 3-7 and 3-5,
    // `lastEdgeAt[3]` is 1 and edge 1 points back to edge 0, so a search for 7, 3 passes edge 1
    // and finds edge 0. The pointer holds until the next edge is added.
    EdgeEntry* FindEdge(int a, int b) {
        Require(std::min(a, b) >= 0 && std::max(a, b) < int(vertices.size()), "A vertex index is out of range.");
        for (int i = lastEdgeAt[std::min(a, b)]; i != kNone; i = edges[i].previous)
            if (std::max(edges[i].from, edges[i].to) == std::max(a, b))
                return &edges[i];
        return nullptr;
    }

    // Drafts both vertices as a side effect, then looks for an unclaimed old edge by their ids.
    // Vertices that got new ids therefore lead to no old edge.
    const Record* OldEdgeBetween(int a, int b) {
        const ObjectID first = VertexAt(a).id, second = VertexAt(b).id;
        if (const Record* vertex = draft.Old(first))
            for (ObjectID id : vertex->Owners())
                if (const Record* edge = draft.Unclaimed(id); edge && edge->Children().contains(second))
                    return edge;
        return nullptr;
    }

    EdgeEntry& MakeEdge(const BodyShape::Edge& edge) {
        const Record* old = OldEdgeBetween(edge.from, edge.to);
        Require(!shape.vertices[edge.from].point.isEqual(shape.vertices[edge.to].point), "An edge has no length.");
        // An id given by the shape wins; without one, the edge takes over the id of the old edge
        // between the same vertices.
        Record& record = draft.Make(nObjectType::Edge, edge.id == INVALID_ID && old ? old->id : edge.id);
        record.Set(EdgeData{edge.smooth});
        Attach(record, edge.attributes);
        int& last = lastEdgeAt[std::min(edge.from, edge.to)];
        return edges.emplace_back(EdgeEntry{&record, edge.from, edge.to, std::exchange(last, int(edges.size()))});
    }

    EdgeEntry& EdgeForSide(int from, int to) {
        if (EdgeEntry* edge = FindEdge(from, to))
            return *edge;
        const Record* old = OldEdgeBetween(from, to);
        if (!old)
            return MakeEdge({from, to});
        // Keeps the direction of the old edge. For a side from 5 to 2 whose old edge starts at 2,
        // the edge runs from 2 to 5 and the coedge is marked as running against it.
        if (old->Children().front() != vertices[from]->id)
            std::swap(from, to);
        return MakeEdge({from, to, old->As<EdgeData>().smooth, old->id, draft.OldAttributes(*old)});
    }

    // Only unclaimed coedges count, so a face that passes one edge twice gets a different old
    // coedge each time. The type is checked before the owners are followed, since a loose edge is
    // owned by its body.
    const Record* OldCoedge(ObjectID face, ObjectID edge) const {
        if (const Record* old = draft.Old(edge))
            for (ObjectID id : old->Owners())
                if (const Record* coedge = draft.Unclaimed(id);
                    coedge && coedge->type == nObjectType::Coedge &&
                    draft.Old(coedge->Owners().front())->Owners().contains(face))
                    return coedge;
        return nullptr;
    }

    void MakeLoop(int face, const std::vector<int>& corners) {
        Require(corners.size() >= 3, "A face needs at least three corners.");
        std::vector<Record*> coedges;
        coedges.reserve(corners.size());
        ObjectID oldLoop = INVALID_ID;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EdgeEntry& edge = EdgeForSide(corners[i], corners[(i + 1) % corners.size()]);
            if (edge.firstFace == kNone)
                edge.firstFace = face;
            // Joins the shells of this face and the first face on the edge. For the first face
            // itself this changes nothing.
            shellOf[ShellOf(face)] = ShellOf(edge.firstFace);

            const Record* old = OldCoedge(faces[face]->id, edge.record->id);
            // Moves on to the loop of a later coedge as long as the candidate is already claimed,
            // as when one old loop was split in two.
            if (old && !draft.Unclaimed(oldLoop))
                oldLoop = old->Owners().front();
            Record& coedge = draft.Make(nObjectType::Coedge, old ? old->id : INVALID_ID);
            coedge.Set(CoedgeData{edge.from == corners[i]});
            Link(coedge, *edge.record);
            coedges.push_back(&coedge);
        }
        Record& loop = draft.Make(nObjectType::Loop, oldLoop);
        loop.Children().reserve(coedges.size());
        for (Record* coedge : coedges)
            Link(loop, *coedge);
        Link(*faces[face], loop);
    }

    void FillFace(int index) {
        const BodyShape::Face& face = shape.faces[index];
        Require(!face.loops.empty(), "A face has no outline.");
        for (const std::vector<int>& corners : face.loops)
            MakeLoop(index, corners);
        // The loops come first because they have checked all corner indices by now. The plane is
        // fitted to the first ring alone, and holes must lie in it as well.
        const Polygon polygon = shape.PolygonOf(face);
        const auto plane = FitPlane(polygon[0]);
        Require(plane.has_value(), "A face has no area.");
        for (const Ring& ring : polygon)
            for (const Point3d& point : ring)
                Require(plane->contains(point, kFlatnessTolerance), "A face is not flat.");
        faces[index]->Set(FaceData{*plane});
        Attach(*faces[index], face.attributes);
    }

    // Returns the root that stands for the shell and shortens the path on the way. With 4 pointing
    // to 3 and 3 to root 2, a call for 4 makes it point straight to 2.
    int ShellOf(int face) {
        while (shellOf[face] != face)
            face = shellOf[face] = shellOf[shellOf[face]];
        return face;
    }

    /// The faces that hang together by edges, in the order of the faces.
    std::vector<std::vector<int>> Shells() {
        std::vector<std::vector<int>> shells;
        std::vector<int> numbers(faces.size(), kNone);
        // Shells are numbered by their first face: if faces 0 and 2 hang together and 1 is alone,
        // the result is {0, 2}, {1}.
        for (int face = 0; face < int(faces.size()); ++face) {
            int& number = numbers[ShellOf(face)];
            if (number == kNone) {
                number = int(shells.size());
                shells.emplace_back();
            }
            shells[number].push_back(face);
        }
        return shells;
    }

    /// An owner for the parts, under the id of an owner that one of them had.
    Record& MakeOwner(nObjectType type, const std::vector<Record*>& parts) {
        // When an old shell falls apart, the first part claims its id. The others find it claimed
        // and get new ids.
        ObjectID wanted = INVALID_ID;
        for (const Record* part : parts)
            if (const Record* old = draft.Old(part->id); old && !draft.Unclaimed(wanted))
                wanted = old->Owners().front();
        Record& owner = draft.Make(type, wanted);
        owner.Children().reserve(parts.size());
        for (Record* part : parts)
            Link(owner, *part);
        return owner;
    }

    void MakeLumps(Record& body) {
        const auto shells = Shells();
        for (const std::vector<int>& lump : GroupShellsIntoLumps(shape, shells)) {
            std::vector<Record*> shellRecords;
            for (int shell : lump) {
                std::vector<Record*> faceRecords;
                for (int face : shells[shell])
                    faceRecords.push_back(faces[face]);
                shellRecords.push_back(&MakeOwner(nObjectType::Shell, faceRecords));
            }
            Link(body, MakeOwner(nObjectType::Lump, shellRecords));
        }
    }

    // Must run after all loops are made, when `firstFace` is settled.
    void AddLooseEdges(Record& body) {
        for (const EdgeEntry& edge : edges)
            if (edge.firstFace == kNone)
                Link(body, *edge.record);
    }

    Draft& draft;
    const BodyShape& shape;
    std::vector<Record*> vertices;
    std::vector<Record*> faces;
    std::vector<EdgeEntry> edges;
    std::vector<int> lastEdgeAt;
    /// A union-find forest over the faces.
    std::vector<int> shellOf;
    // Belongs to one shape, so a curve used by two shapes gets a record in each.
    std::map<RecordPtr, Record*> shared;
};

} // namespace

// All shapes share one draft, so the first to ask for an old id keeps it: of two shapes with the
// same body id, the second gets a new one. Shapes without faces and edges are skipped, which can
// make the result shorter than `shapes`.
ObjectIDs ReplaceBodies(History& history, std::span<const ObjectID> oldBodies, std::span<const BodyShape> shapes) {
    Draft draft(history, oldBodies);
    ObjectIDs bodies;
    for (const BodyShape& shape : shapes)
        if (!shape.faces.empty() || !shape.edges.empty())
            bodies.push_back(BodyWriter(draft, shape).Run());
    draft.Write();
    return bodies;
}

// With no old bodies nothing can be claimed, so all records get new ids, whatever ids the shape
// carries.
ObjectID AddBody(History& history, const BodyShape& shape) {
    const ObjectIDs bodies = ReplaceBodies(history, {}, {&shape, 1});
    Require(!bodies.empty(), "A body needs a face or an edge.");
    return bodies.front();
}

// The body must exist under the id of the shape. A shape without faces and edges removes it.
void UpdateBody(History& history, const BodyShape& shape) {
    ReplaceBodies(history, {&shape.id, 1}, {&shape, 1});
}

} // namespace Gryph
