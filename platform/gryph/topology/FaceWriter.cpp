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

bool AllIn(const IdList& ids, const std::unordered_set<ObjectID>& set) {
    return std::all_of(ids.begin(), ids.end(), [&](ObjectID id) { return set.contains(id); });
}

bool SameAttributes(std::span<const ObjectID> ids, const Attributes& attributes) {
    return ids.size() == attributes.size() &&
           std::equal(ids.begin(), ids.end(), attributes.begin(),
                      [](ObjectID id, const RecordPtr& attribute) { return attribute->id == id; });
}

class FaceWriter {
public:
    FaceWriter(History& history, ObjectID shell, const ObjectIDs& oldFaces, const ObjectIDs& oldLooseEdges,
               const BodyShape& shape, const std::vector<ObjectIDs>& keptLoops)
        : history(history), shell(shell), oldFaces(oldFaces), oldLooseEdges(oldLooseEdges), shape(shape),
          keptLoops(keptLoops) {
        for (const ObjectIDs& loops : keptLoops)
            for (ObjectID loop : loops)
                holesKept.insert(loop);
    }

    /// False, with nothing written, if the shape does not meet the rest of the body as the old faces did.
    bool Run(ObjectIDs& faces) {
        Release();
        for (const BodyShape::Face& face : shape.faces)
            for (const std::vector<int>& loop : face.loops)
                for (size_t i = 0; i < loop.size(); ++i)
                    sides.insert(std::minmax(loop[i], loop[(i + 1) % loop.size()]));
        if (!Fits())
            return false;
        vertices.assign(shape.vertices.size(), nullptr);
        std::vector<Record*> looseEdges;
        for (const BodyShape::Edge& edge : shape.edges)
            if (Record& record = MakeEdge(edge); !sides.contains(std::minmax(edge.from, edge.to)))
                looseEdges.push_back(&record);
        for (size_t face = 0; face < shape.faces.size(); ++face)
            faces.push_back(MakeFace(shape.faces[face], face < keptLoops.size() ? keptLoops[face] : ObjectIDs()));
        UpdateShell(faces);
        if (!looseEdges.empty() || !oldLooseEdges.empty())
            UpdateLooseEdges(looseEdges);
        Write();
        return true;
    }

private:
    /// Marks the old faces and loose edges, and all of theirs that the rest of the body does not use, as free to go.
    void Release() {
        std::unordered_set<ObjectID> edges, vertices;
        const ObjectID body = BodyOfShell();
        for (ObjectID edge : oldLooseEdges) {
            const Record& record = history.Get(edge, nObjectType::Edge);
            Require(record.owners.size() == 1 && record.owners.front() == body, "An edge is not loose in the body.");
            ReleaseWithAttributes(record);
            vertices.insert(record.children.begin(), record.children.end());
        }
        for (ObjectID face : oldFaces) {
            const Record& record = history.Get(face, nObjectType::Face);
            Require(record.owners.size() == 1 && record.owners.front() == shell, "A face is not in the shell.");
            ReleaseWithAttributes(record);
            for (ObjectID loop : record.children) {
                if (holesKept.contains(loop))
                    continue;
                released.insert(loop);
                for (ObjectID coedge : history.Get(loop).children) {
                    const Record& coedgeRecord = history.Get(coedge);
                    released.insert(coedge);
                    oldCoedges[{face, coedgeRecord.children.front()}] = coedge;
                    edges.insert(coedgeRecord.children.front());
                }
            }
        }
        for (ObjectID edge : edges) {
            const Record& record = history.Get(edge);
            vertices.insert(record.children.begin(), record.children.end());
            if (AllIn(record.owners, released))
                ReleaseWithAttributes(record);
            else
                rim.insert(edge);
        }
        for (ObjectID vertex : vertices) {
            const Record& record = history.Get(vertex);
            if (AllIn(record.owners, released))
                ReleaseWithAttributes(record);
            else
                rim.insert(vertex);
        }
    }

    void ReleaseWithAttributes(const Record& record) {
        released.insert(record.id);
        for (ObjectID attribute : record.attributes)
            released.insert(attribute);
    }

    /// Whether the shape keeps every vertex and edge of the rim as it was, and nothing shared is at stake.
    bool Fits() const {
        const auto shared = [](const Attributes& attributes) {
            return std::ranges::any_of(attributes, [](const RecordPtr& a) { return IsCurveOrSurface(a->type); });
        };
        for (ObjectID id : released)
            if (const Record& record = history.Get(id); IsCurveOrSurface(record.type))
                return false;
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
            const Record& old = history.Get(vertex.id);
            if (old.As<VertexData>() != VertexData{vertex.point, vertex.smooth} ||
                !SameAttributes(old.attributes, vertex.attributes))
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
            const std::set<ObjectID> ends{shape.vertices[edge.from].id, shape.vertices[edge.to].id};
            if (ends != std::set<ObjectID>(old.children.begin(), old.children.end()) ||
                !SameAttributes(old.attributes, edge.attributes))
                return false;
            kept.insert(edge.id);
        }
        for (const BodyShape::Face& face : shape.faces)
            if (shared(face.attributes))
                return false;
        return kept.size() == rim.size();
    }

    /// The old record to build on if the id is free to take, else a new id.
    Record& Make(nObjectType type, ObjectID wanted) {
        Record& record = records.emplace_back();
        record.type = type;
        const bool free = released.contains(wanted) && !claimed.contains(wanted) && history.TypeOf(wanted) == type;
        record.id = free ? wanted : history.GetModel().NewId();
        claimed.insert(record.id);
        return record;
    }

    void Attach(Record& owner, const Attributes& attributes) {
        for (const RecordPtr& attribute : attributes) {
            CheckData(*attribute);
            Record& record = Make(attribute->type, attribute->owners.contains(owner.id) ? attribute->id : INVALID_ID);
            record.data = attribute->data;
            record.owners.push_back(owner.id);
            owner.attributes.push_back(record.id);
        }
    }

    Record& VertexAt(int index) {
        if (vertices[index])
            return *vertices[index];
        const BodyShape::Vertex& vertex = shape.vertices[index];
        if (rim.contains(vertex.id)) {
            Record& record = records.emplace_back(history.Get(vertex.id));
            for (ObjectID owner : record.owners.toVector())
                if (released.contains(owner))
                    record.owners.remove(owner);
            return *(vertices[index] = &record);
        }
        Record& record = Make(nObjectType::Vertex, vertex.id);
        record.Set(VertexData{vertex.point, vertex.smooth});
        CheckData(record);
        Attach(record, vertex.attributes);
        return *(vertices[index] = &record);
    }

    Record& MakeEdge(const BodyShape::Edge& edge) {
        Require(!shape.vertices[edge.from].point.isEqual(shape.vertices[edge.to].point), "An edge has no length.");
        Record* record = nullptr;
        VertexAt(edge.from);
        VertexAt(edge.to);
        if (rim.contains(edge.id)) {
            record = &records.emplace_back(history.Get(edge.id));
            record->Set(EdgeData{edge.smooth});
            for (ObjectID owner : record->owners.toVector())
                if (released.contains(owner))
                    record->owners.remove(owner);
        } else {
            record = &Make(nObjectType::Edge, edge.id);
            record->Set(EdgeData{edge.smooth});
            Attach(*record, edge.attributes);
            for (int end : {edge.from, edge.to}) {
                record->children.push_back(vertices[end]->id);
                vertices[end]->owners.push_back(record->id);
            }
        }
        edgeAt[std::minmax(edge.from, edge.to)] = record;
        return *record;
    }

    ObjectID MakeFace(const BodyShape::Face& face, const ObjectIDs& holes) {
        Require(!face.loops.empty(), "A face has no outline.");
        Record& record = Make(nObjectType::Face, face.id);
        record.owners.push_back(shell);
        record.children.reserve(face.loops.size() + holes.size());
        for (const std::vector<int>& corners : face.loops)
            MakeLoop(record, face.id, corners);
        for (ObjectID hole : holes) {
            // Most holes stay with their face, whose id the largest piece keeps.
            if (const Record& loop = history.Get(hole, nObjectType::Loop); loop.owners.front() != record.id) {
                Record& moved = records.emplace_back(loop);
                moved.owners = IdList();
                moved.owners.push_back(record.id);
            }
            record.children.push_back(hole);
        }
        const Polygon polygon = shape.PolygonOf(face);
        const auto plane = FitPlane(polygon[0]);
        Require(plane.has_value(), "A face has no area.");
        for (const Ring& ring : polygon)
            for (const Point3d& point : ring)
                Require(plane->contains(point, kFlatnessTolerance), "A face is not flat.");
        record.Set(FaceData{*plane});
        Attach(record, face.attributes);
        return record.id;
    }

    void MakeLoop(Record& face, ObjectID oldFace, const std::vector<int>& corners) {
        Require(corners.size() >= 3, "A face needs at least three corners.");
        std::vector<Record*> coedges;
        ObjectID oldLoop = INVALID_ID;
        for (size_t i = 0; i < corners.size(); ++i) {
            const int from = corners[i], to = corners[(i + 1) % corners.size()];
            const auto found = edgeAt.find(std::minmax(from, to));
            Require(found != edgeAt.end(), "A side of a face has no edge.");
            Require(vertices[from] != nullptr, "A vertex index is out of range.");
            Record& edge = *found->second;
            const auto old = oldCoedges.find({oldFace, edge.id});
            const ObjectID wanted = old == oldCoedges.end() ? INVALID_ID : old->second;
            if (wanted != INVALID_ID && oldLoop == INVALID_ID && !claimed.contains(history.Get(wanted).owners.front()))
                oldLoop = history.Get(wanted).owners.front();
            Record& coedge = Make(nObjectType::Coedge, wanted);
            coedge.Set(CoedgeData{edge.children.front() == vertices[from]->id});
            coedge.children.push_back(edge.id);
            edge.owners.push_back(coedge.id);
            coedges.push_back(&coedge);
        }
        Record& loop = Make(nObjectType::Loop, oldLoop);
        loop.children.reserve(coedges.size());
        for (Record* coedge : coedges) {
            loop.children.push_back(coedge->id);
            coedge->owners.push_back(loop.id);
        }
        loop.owners.push_back(face.id);
        face.children.push_back(loop.id);
    }

    void UpdateShell(const ObjectIDs& faces) {
        Record& record = records.emplace_back(history.Get(shell, nObjectType::Shell));
        // Sorted, since a large shell has many faces and few go.
        ObjectIDs gone = oldFaces;
        std::ranges::sort(gone);
        IdList children;
        children.reserve(record.children.size() - oldFaces.size() + faces.size());
        for (ObjectID face : record.children)
            if (!std::ranges::binary_search(gone, face))
                children.push_back(face);
        for (ObjectID face : faces)
            children.push_back(face);
        record.children = std::move(children);
    }

    ObjectID BodyOfShell() const {
        const ObjectID lump = history.Get(shell, nObjectType::Shell).owners.front();
        return history.Get(lump).owners.front();
    }

    /// Edges that no face uses belong to the body itself, after its lumps.
    void UpdateLooseEdges(const std::vector<Record*>& edges) {
        Record& body = records.emplace_back(history.Get(BodyOfShell(), nObjectType::Body));
        for (ObjectID old : oldLooseEdges)
            body.children.remove(old);
        for (Record* edge : edges) {
            body.children.push_back(edge->id);
            edge->owners.push_back(body.id);
        }
    }

    void Write() {
        for (ObjectID id : released)
            if (!claimed.contains(id))
                history.Erase(id);
        for (Record& record : records) {
            std::sort(record.owners.begin(), record.owners.end());
            if (const Record* old = history.Find(record.id); !old || *old != record)
                history.Put(std::move(record));
        }
    }

    History& history;
    ObjectID shell;
    const ObjectIDs& oldFaces;
    const ObjectIDs& oldLooseEdges;
    const BodyShape& shape;
    const std::vector<ObjectIDs>& keptLoops;
    IdSet holesKept;
    std::unordered_set<ObjectID> released;
    /// The vertices and edges that the old faces share with the rest of the body.
    std::unordered_set<ObjectID> rim;
    std::unordered_set<ObjectID> claimed;
    std::map<std::pair<ObjectID, ObjectID>, ObjectID> oldCoedges;
    std::deque<Record> records;
    std::vector<Record*> vertices;
    std::map<std::pair<int, int>, Record*> edgeAt;
    /// The vertex pairs that sides of faces run between; other edges are loose.
    std::set<std::pair<int, int>> sides;
};

} // namespace

std::optional<ObjectIDs> ReplaceFaces(History& history, ObjectID shell, const ObjectIDs& oldFaces,
                                      const BodyShape& shape, const std::vector<ObjectIDs>& keptLoops,
                                      const ObjectIDs& oldLooseEdges) {
    ObjectIDs faces;
    if (!FaceWriter(history, shell, oldFaces, oldLooseEdges, shape, keptLoops).Run(faces))
        return std::nullopt;
    return faces;
}

} // namespace Gryph
