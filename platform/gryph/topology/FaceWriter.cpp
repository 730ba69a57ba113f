// Replaces some faces of a shell in place, reading and writing nothing of the rest of the body but the rim.

#include "gryph/Validity.h"
#include "gryph/model/IdSet.h"
#include "gryph/model/Model.h"
#include "gryph/topology/BodyShape.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace Gryph {
namespace {

// An empty range passes, so an edge or vertex without owners is released as well.
bool AllIn(IdRange ids, const std::unordered_set<ObjectID>& set) {
    return std::all_of(ids.begin(), ids.end(), [&](ObjectID id) { return set.contains(id); });
}

// The order counts: the same attributes listed in another order do not pass.
bool SameAttributes(IdRange ids, const Attributes& attributes) {
    return ids.size() == attributes.size() &&
           std::equal(ids.begin(), ids.end(), attributes.begin(),
                      [](ObjectID id, const RecordPtr& attribute) { return attribute->id == id; });
}

// Works in two halves. Release and Fits read the old faces and decide whether the shape can take
// their place; the Make methods then build the new records in memory, reusing old ids where they
// can, and Write stores them at the end. No record in the history is changed or erased before
// that, so a shape that does not fit leaves the history as it was.
class FaceWriter {
public:
    // Keeps references to its arguments, which have to outlive it.
    FaceWriter(History& history, ObjectID shell, const ObjectIDs& oldFaces, const ObjectIDs& oldLooseEdges,
               const BodyShape& shape, const std::vector<ObjectIDs>& readLoops, const std::vector<KeptHoles>& kept)
        : history(history), shell(shell), oldFaces(oldFaces), oldLooseEdges(oldLooseEdges), shape(shape), kept(kept),
          holesKept(CountNamed(kept)), restTaken(oldFaces.size()), readLoops(readLoops) {
        // Empty means that the shape holds the old faces with all their loops; otherwise entry i
        // lists the loops read of oldFaces[i].
        Require(readLoops.empty() || readLoops.size() == oldFaces.size(), "The loops read do not match the faces.");
        Require(kept.size() <= shape.faces.size(), "Holes are kept for faces that the shape lacks.");
        for (const KeptHoles& holes : kept) {
            for (ObjectID hole : holes.holes)
                holesKept.insert(hole);
            // A negative restOf means that the face takes over no unread holes, just those it
            // names.
            if (holes.restOf < 0)
                continue;
            Require(holes.restOf < std::ssize(oldFaces), "Holes are kept from a face that is not replaced.");
            // A hole belongs to one face, so the unread holes of an old face can pass to one new
            // face at most.
            Require(!restTaken[holes.restOf], "Two faces keep the same holes.");
            restTaken[holes.restOf] = true;
        }
        // Where the shape holds every loop, no hole is left out to keep.
        if (readLoops.empty())
            restTaken.assign(oldFaces.size(), false);
    }

    /// False, with nothing written, if the shape does not meet the rest of the body as the old faces did.
    bool Run(ObjectIDs& faces) {
        // Has to come first: Fits, Make and the copies of rim records rely on what is marked here.
        Release();
        // Pairs are stored with the smaller index first, so that a side is found whichever way a
        // face runs along it. The loop 2, 5, 3 gives (2, 5), (3, 5) and (2, 3), the last one
        // closing it.
        for (const BodyShape::Face& face : shape.faces)
            for (const std::vector<int>& loop : face.loops)
                for (size_t i = 0; i < loop.size(); ++i)
                    sides.insert(std::minmax(loop[i], loop[(i + 1) % loop.size()]));
        if (!Fits())
            return false;
        // Filled by VertexAt when an edge first needs a vertex; a vertex that no edge uses gets no
        // record.
        vertices.assign(shape.vertices.size(), nullptr);
        std::vector<Record*> looseEdges;
        // Edges are made before faces, since MakeLoop looks up the edge of each side and adds its
        // coedge to the edge's owners.
        for (const BodyShape::Edge& edge : shape.edges)
            if (Record& record = MakeEdge(edge); !sides.contains(std::minmax(edge.from, edge.to)))
                looseEdges.push_back(&record);
        for (size_t face = 0; face < shape.faces.size(); ++face)
            faces.push_back(MakeFace(shape.faces[face], face < kept.size() ? kept[face] : KeptHoles()));
        UpdateShell(faces);
        if (!looseEdges.empty() || !oldLooseEdges.empty())
            UpdateLooseEdges(looseEdges);
        Write();
        return true;
    }

private:
    static std::size_t CountNamed(const std::vector<KeptHoles>& kept) {
        std::size_t count = 0;
        for (const KeptHoles& holes : kept)
            count += holes.holes.size();
        return count;
    }

    /// The loops of an old face that go with it: those that the shape was read with where another face keeps the
    /// rest, else all that no face keeps by name.
    ObjectIDs LoopsGoing(size_t face, const Record& record) const {
        // restTaken is set just where readLoops has an entry for each old face, so the index is in
        // range.
        if (restTaken[face])
            return readLoops[face];
        return record.Children().toVector();
    }

    /// Marks the old faces and loose edges, and all of theirs that the rest of the body does not use, as free to go.
    void Release() {
        std::unordered_set<ObjectID> edges, vertices;
        const ObjectID body = BodyOfShell();
        // The owners of a loose edge are the body alone, so it can go without looking at any
        // coedge. Its vertices may still be used elsewhere and are judged with the others below.
        for (ObjectID edge : oldLooseEdges) {
            const Record& record = history.Get(edge, nObjectType::Edge);
            Require(record.Owners().size() == 1 && record.Owners().front() == body,
                    "An edge is not loose in the body.");
            ReleaseWithAttributes(record);
            vertices.insert(record.Children().begin(), record.Children().end());
        }
        for (size_t index = 0; index < oldFaces.size(); ++index) {
            const ObjectID face = oldFaces[index];
            const Record& record = history.Get(face, nObjectType::Face);
            Require(record.Owners().size() == 1 && record.Owners().front() == shell, "A face is not in the shell.");
            ReleaseWithAttributes(record);
            for (ObjectID loop : LoopsGoing(index, record)) {
                // A hole kept by name lives on with its coedges, so its edges and vertices are not
                // up for release through it.
                if (holesKept.contains(loop))
                    continue;
                const Record& loopRecord = history.Get(loop, nObjectType::Loop);
                Require(loopRecord.Owners().contains(face), "A loop read is not in its face.");
                released.insert(loop);
                for (ObjectID coedge : loopRecord.Children()) {
                    const Record& coedgeRecord = history.Get(coedge);
                    released.insert(coedge);
                    // Lets MakeLoop find the coedge that a face had on an edge, and so give the
                    // new one the same id.
                    oldCoedges[{face, coedgeRecord.Children().front()}] = coedge;
                    edges.insert(coedgeRecord.Children().front());
                }
            }
        }
        // Judged after all the faces are done: an edge between two old faces has both its coedges
        // released by then and goes too. If one of its two coedges belongs to a face that stays,
        // the edge is part of the rim.
        for (ObjectID edge : edges) {
            const Record& record = history.Get(edge);
            vertices.insert(record.Children().begin(), record.Children().end());
            if (AllIn(record.Owners(), released))
                ReleaseWithAttributes(record);
            else
                rim.insert(edge);
        }
        // The owners of a vertex are edges, so this has to follow the loop that decides which
        // edges go. One edge that stays is enough to put the vertex on the rim.
        for (ObjectID vertex : vertices) {
            const Record& record = history.Get(vertex);
            if (AllIn(record.Owners(), released))
                ReleaseWithAttributes(record);
            else
                rim.insert(vertex);
        }
    }

    // Attributes are released along with their record; Attach can then claim their ids again.
    void ReleaseWithAttributes(const Record& record) {
        released.insert(record.id);
        for (ObjectID attribute : record.Attributes())
            released.insert(attribute);
    }

    /// Whether the shape keeps every vertex and edge of the rim as it was, and nothing shared is at stake.
    bool Fits() const {
        // Curves and surfaces among the attributes make the shape unfit, both here and among the
        // old records that would go.
        const auto shared = [](const Attributes& attributes) {
            return std::ranges::any_of(attributes, [](const RecordPtr& a) { return IsCurveOrSurface(a->type); });
        };
        for (ObjectID id : released)
            if (const Record& record = history.Get(id); IsCurveOrSurface(record.type))
                return false;
        // Vertices that no edge names are left out of the comparison, as they are left out of the
        // writing.
        std::vector<bool> used(shape.vertices.size());
        for (const BodyShape::Edge& edge : shape.edges) {
            Require(std::min(edge.from, edge.to) >= 0 && std::max(edge.from, edge.to) < std::ssize(used),
                    "A vertex index is out of range.");
            used[edge.from] = used[edge.to] = true;
        }
        std::unordered_set<ObjectID> kept;
        for (int index = 0; index < std::ssize(used); ++index) {
            const BodyShape::Vertex& vertex = shape.vertices[index];
            if (!used[index])
                continue;
            if (shared(vertex.attributes))
                return false;
            if (!rim.contains(vertex.id))
                continue;
            // Edges outside the replaced faces use this vertex too, so a moved point, another
            // smoothness or other attributes would change the rest of the body.
            const Record& old = history.Get(vertex.id);
            if (old.As<VertexData>() != VertexData{vertex.point, vertex.smooth} ||
                !SameAttributes(old.Attributes(), vertex.attributes))
                return false;
            kept.insert(vertex.id);
        }
        for (const BodyShape::Edge& edge : shape.edges) {
            if (shared(edge.attributes))
                return false;
            if (!rim.contains(edge.id))
                continue;
            // A loose edge belongs to the body, and the rim's to the rest of it.
            if (!sides.contains(std::minmax(edge.from, edge.to)))
                return false;
            const Record& old = history.Get(edge.id);
            // Compared as sets, so the shape may run the edge the other way round.
            const std::set<ObjectID> ends{shape.vertices[edge.from].id, shape.vertices[edge.to].id};
            if (ends != std::set<ObjectID>(old.Children().begin(), old.Children().end()) ||
                !SameAttributes(old.Attributes(), edge.attributes))
                return false;
            kept.insert(edge.id);
        }
        for (const BodyShape::Face& face : shape.faces)
            if (shared(face.attributes))
                return false;
        // Both loops add just ids that are on the rim, so equal counts mean that none is missing.
        // A rim of 4 vertices and 4 edges needs 8; a shape that lacks one of the edges reaches 7
        // and does not fit.
        return kept.size() == rim.size();
    }

    /// The old record to build on if the id is free to take, else a new id.
    Record& Make(nObjectType type, ObjectID wanted) {
        // The returned reference stays valid while more records are added, because a deque does
        // not move its elements when it grows at the end.
        Record& record = records.emplace_back();
        record.type = type;
        // The first to ask for an id gets it. If two new faces both name old face 7, the first
        // becomes 7 and the second gets a new id. The type has to match, so that an id does not
        // change its kind.
        const bool free = released.contains(wanted) && !claimed.contains(wanted) && history.TypeOf(wanted) == type;
        record.id = free ? wanted : history.GetModel().NewId();
        claimed.insert(record.id);
        return record;
    }

    // The owner must have its final id by now, since the attributes refer to it.
    void Attach(Record& owner, const Attributes& attributes) {
        for (const RecordPtr& attribute : attributes) {
            CheckData(*attribute);
            // An attribute keeps its id if it belonged to the record whose id the owner now has.
            // Under an owner with another id it becomes a new record.
            Record& record = Make(attribute->type, attribute->Owners().contains(owner.id) ? attribute->id : INVALID_ID);
            record.data = attribute->data;
            record.Owners().push_back(owner.id);
            owner.Attributes().push_back(record.id);
        }
    }

    Record& VertexAt(int index) {
        // Edges that meet at a vertex have to share one record, or each would add its owners to a
        // copy of its own.
        if (vertices[index])
            return *vertices[index];
        const BodyShape::Vertex& vertex = shape.vertices[index];
        if (rim.contains(vertex.id)) {
            // A rim vertex is copied with its data and attributes and loses just the owners that
            // go. The loop runs over a copy of the list, because remove changes the list itself.
            Record& record = records.emplace_back(history.Get(vertex.id));
            for (ObjectID owner : record.Owners().toVector())
                if (released.contains(owner))
                    record.Owners().remove(owner);
            return *(vertices[index] = &record);
        }
        // Starts without owners even if it takes over an old id; MakeEdge adds the edges as they
        // are made.
        Record& record = Make(nObjectType::Vertex, vertex.id);
        record.Set(VertexData{vertex.point, vertex.smooth});
        CheckData(record);
        Attach(record, vertex.attributes);
        return *(vertices[index] = &record);
    }

    Record& MakeEdge(const BodyShape::Edge& edge) {
        Require(!shape.vertices[edge.from].point.isEqual(shape.vertices[edge.to].point), "An edge has no length.");
        Record* record = nullptr;
        // Both ends are made for a rim edge as well: their records must drop the released owners,
        // and MakeLoop expects the vertices to be there.
        VertexAt(edge.from);
        VertexAt(edge.to);
        if (rim.contains(edge.id)) {
            record = &records.emplace_back(history.Get(edge.id));
            // Fits compares the ends and attributes of a rim edge but not its smoothness, which is
            // taken from the shape.
            record->Set(EdgeData{edge.smooth});
            for (ObjectID owner : record->Owners().toVector())
                if (released.contains(owner))
                    record->Owners().remove(owner);
        } else {
            record = &Make(nObjectType::Edge, edge.id);
            record->Set(EdgeData{edge.smooth});
            Attach(*record, edge.attributes);
            // A rim edge skips this, since its copy already names its ends and their copies
            // already name it as an owner.
            for (int end : {edge.from, edge.to}) {
                record->Children().push_back(vertices[end]->id);
                vertices[end]->Owners().push_back(record->id);
            }
        }
        edgeAt[std::minmax(edge.from, edge.to)] = record;
        return *record;
    }

    ObjectID MakeFace(const BodyShape::Face& face, const KeptHoles& holes) {
        Require(!face.loops.empty(), "A face has no outline.");
        // Made before the loops, which need the id of the new face as their owner.
        Record& record = Make(nObjectType::Face, face.id);
        record.Owners().push_back(shell);
        ObjectIDs children;
        // The loops of the shape come first, so that the outline stays the first child; holes that
        // are kept follow it.
        for (const std::vector<int>& corners : face.loops)
            children.push_back(MakeLoop(record.id, face.id, corners));
        if (holes.restOf >= 0 && restTaken[holes.restOf]) {
            // Most holes stay with their face, whose id the largest piece keeps: then none of them is read.
            const ObjectID from = oldFaces[holes.restOf];
            const IdRange loops = history.Get(from).Children();
            const std::size_t first = children.size();
            children.insert(children.end(), loops.begin(), loops.end());
            // Takes out the loops that the shape was read with. If the old face has 10, 11, 12 and
            // 13 and was read with 10 and 12, then 11 and 13 stay. The search starts at first
            // because a new loop may have taken over id 10, and that one has to remain.
            for (ObjectID loop : readLoops[holes.restOf])
                if (const auto found = std::find(children.begin() + first, children.end(), loop);
                    found != children.end())
                    children.erase(found);
            // The holes need a look if their owner changes, or if others are kept by name and
            // might be among them.
            if (from != record.id || holesKept.size() > 0)
                for (std::size_t hole = first; hole < children.size(); ++hole) {
                    Require(!holesKept.contains(children[hole]), "Two faces keep the same hole.");
                    if (from != record.id)
                        MoveHole(history.Get(children[hole]), record.id);
                }
        }
        for (ObjectID hole : holes.holes) {
            // A hole that already belongs to this id needs no new record and is just listed.
            if (const Record& loop = history.Get(hole, nObjectType::Loop); loop.Owners().front() != record.id)
                MoveHole(loop, record.id);
            children.push_back(hole);
        }
        record.Children().Assign(children);
        const Polygon polygon = shape.PolygonOf(face);
        // The plane is fitted to the outline alone; the other rings of the shape then have to lie
        // in it too, within the flatness tolerance.
        const auto plane = FitPlane(polygon[0]);
        Require(plane.has_value(), "A face has no area.");
        for (const Ring& ring : polygon)
            for (const Point3d& point : ring)
                Require(plane->contains(point, kFlatnessTolerance), "A face is not flat.");
        record.Set(FaceData{*plane});
        Attach(record, face.attributes);
        return record.id;
    }

    // Changing the owner of the loop is enough to move a hole: its coedges refer to the loop and
    // not to the face.
    void MoveHole(const Record& loop, ObjectID face) {
        Record& moved = records.emplace_back(loop);
        moved.Owners().Assign(std::span(&face, 1));
    }

    /// Returns the loop.
    ObjectID MakeLoop(ObjectID face, ObjectID oldFace, const std::vector<int>& corners) {
        Require(corners.size() >= 3, "A face needs at least three corners.");
        std::vector<Record*> coedges;
        // Set from the first side whose old loop is not claimed yet. If an old loop is split in
        // two, the first new loop takes its id and the second has to find another or gets a new
        // one.
        ObjectID oldLoop = INVALID_ID;
        for (size_t i = 0; i < corners.size(); ++i) {
            const int from = corners[i], to = corners[(i + 1) % corners.size()];
            const auto found = edgeAt.find(std::minmax(from, to));
            Require(found != edgeAt.end(), "A side of a face has no edge.");
            Require(vertices[from] != nullptr, "A vertex index is out of range.");
            Record& edge = *found->second;
            // Finds something just where the face had the same edge before, by id; a side on a new
            // edge gets a new coedge.
            const auto old = oldCoedges.find({oldFace, ObjectID(edge.id)});
            const ObjectID wanted = old == oldCoedges.end() ? INVALID_ID : old->second;
            if (wanted != INVALID_ID && oldLoop == INVALID_ID &&
                !claimed.contains(history.Get(wanted).Owners().front()))
                oldLoop = history.Get(wanted).Owners().front();
            Record& coedge = Make(nObjectType::Coedge, wanted);
            // True if the side runs from the edge's first vertex to its second. For an edge with
            // the vertices 7 and 9, a side from 9 to 7 gives false.
            coedge.Set(CoedgeData{edge.Children().front() == vertices[from]->id});
            coedge.Children().push_back(edge.id);
            edge.Owners().push_back(coedge.id);
            coedges.push_back(&coedge);
        }
        // The loop's id is settled after all its sides have been seen, which is why the coedges
        // get their owner in a second pass.
        Record& loop = Make(nObjectType::Loop, oldLoop);
        loop.Children().reserve(coedges.size());
        for (Record* coedge : coedges) {
            loop.Children().push_back(coedge->id);
            coedge->Owners().push_back(loop.id);
        }
        loop.Owners().push_back(face);
        return loop.id;
    }

    // The faces that stay keep their order and the new ones go to the end, even those that took
    // over an old id.
    void UpdateShell(const ObjectIDs& faces) {
        Record& record = records.emplace_back(history.Get(shell, nObjectType::Shell));
        ObjectIDs children;
        children.reserve(record.Children().size() + faces.size());
        children.assign(record.Children().begin(), record.Children().end());
        // A large shell has many faces and few go: a search through the list for each costs less than a look-up
        // for each of the list.
        if (oldFaces.size() <= 8) {
            for (ObjectID face : oldFaces)
                if (const auto found = std::ranges::find(children, face); found != children.end())
                    children.erase(found);
        } else {
            // A sorted copy, because binary_search needs the order and the caller's list is const.
            ObjectIDs gone = oldFaces;
            std::ranges::sort(gone);
            std::erase_if(children, [&](ObjectID face) { return std::ranges::binary_search(gone, face); });
        }
        children.insert(children.end(), faces.begin(), faces.end());
        record.Children().Assign(children);
    }

    // Takes the first owner at each step, so the shell must be in a lump and the lump in a body.
    ObjectID BodyOfShell() const {
        const ObjectID lump = history.Get(shell, nObjectType::Shell).Owners().front();
        return history.Get(lump).Owners().front();
    }

    /// Edges that no face uses belong to the body itself, after its lumps.
    void UpdateLooseEdges(const std::vector<Record*>& edges) {
        Record& body = records.emplace_back(history.Get(BodyOfShell(), nObjectType::Body));
        // All the old loose edges leave the list, including those that are now sides of a face.
        // Those still loose come back at the end under their ids.
        for (ObjectID old : oldLooseEdges)
            body.Children().remove(old);
        for (Record* edge : edges) {
            body.Children().push_back(edge->id);
            edge->Owners().push_back(body.id);
        }
    }

    void Write() {
        // Ids that new records have claimed are left out here, as Put replaces their records
        // below.
        for (ObjectID id : released)
            if (!claimed.contains(id))
                history.Erase(id);
        for (Record& record : records) {
            // Owners were added in the order of building, so they are sorted to keep a mere
            // difference in order from counting as a change. A record equal to the stored one is
            // not put again. Storing moves the records out, so Run can be used once for each
            // writer.
            record.Owners().Sort();
            if (const Record* old = history.Find(record.id); !old || *old != record)
                history.Put(std::move(record));
        }
    }

    History& history;
    ObjectID shell;
    const ObjectIDs& oldFaces;
    const ObjectIDs& oldLooseEdges;
    const BodyShape& shape;
    const std::vector<KeptHoles>& kept;
    /// The holes that faces keep by name.
    IdSet holesKept;
    /// Whether a face keeps the holes of each old face that the shape was not read with.
    std::vector<bool> restTaken;
    /// The loops that each old face was read with.
    const std::vector<ObjectIDs>& readLoops;
    // Ids that lose their old record: each is either claimed by a new record or erased by Write.
    std::unordered_set<ObjectID> released;
    /// The vertices and edges that the old faces share with the rest of the body.
    std::unordered_set<ObjectID> rim;
    // Ids given to new records, whether taken over or new, so that none is given twice.
    std::unordered_set<ObjectID> claimed;
    // The coedge that an old face had on an edge, by face and edge.
    std::map<std::pair<ObjectID, ObjectID>, ObjectID> oldCoedges;
    // A deque, because vertices and edgeAt point into it while it grows.
    std::deque<Record> records;
    std::vector<Record*> vertices;
    // The edge between two vertex indices, the smaller one first.
    std::map<std::pair<int, int>, Record*> edgeAt;
    /// The vertex pairs that sides of faces run between; other edges are loose.
    std::set<std::pair<int, int>> sides;
};

} // namespace

// Gives the ids of the new faces in the order of the shape's faces, or nothing if the shape does
// not fit the rim.
std::optional<ObjectIDs> ReplaceFaces(History& history, ObjectID shell, const ObjectIDs& oldFaces,
                                      const BodyShape& shape, const std::vector<ObjectIDs>& readLoops,
                                      const std::vector<KeptHoles>& kept, const ObjectIDs& oldLooseEdges) {
    ObjectIDs faces;
    if (!FaceWriter(history, shell, oldFaces, oldLooseEdges, shape, readLoops, kept).Run(faces))
        return std::nullopt;
    return faces;
}

} // namespace Gryph
