// Moves a whole body by changing the records that hold geometry, and nothing of its topology.

#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/topology/BodyShape.h"

#include <unordered_map>
#include <unordered_set>

namespace Gryph {
namespace {

class BodyTransform {
public:
    BodyTransform(History& history, const Transf3d& transform) : history(history), transform(transform) {}

    /// False, having written nothing, if the body holds what the plain way must settle.
    bool Run(ObjectID body) {
        if (!transform.isInvertible() || transform.isMirror())
            return false;
        if (transform == Transf3d::kIdentity)
            return true;
        const Record& record = history.Get(body, nObjectType::Body);
        if (!Gather(record))
            return false;
        for (ObjectID vertex : vertices) {
            VertexData data = history.DataOf<VertexData>(vertex);
            data.point = transform * data.point;
            if (!data.point.isFinite())
                return false;
            points.emplace(vertex, data.point);
        }
        for (ObjectID edge : edges) {
            const IdList& ends = history.Get(edge).children;
            if (points.at(ends[0]).isEqual(points.at(ends[1])))
                return false;
        }
        std::vector<std::pair<ObjectID, FaceData>> planes;
        for (ObjectID face : faces) {
            std::optional<FaceData> data = FittedPlane(history.Get(face));
            if (!data)
                return false;
            planes.emplace_back(face, *data);
        }
        for (const auto& [id, attribute] : attributes) {
            if (!attribute)
                return false;
            CheckData(*attribute);
        }
        // Everything is settled: write.
        for (const auto& [vertex, point] : points)
            if (const VertexData& old = history.DataOf<VertexData>(vertex); old.point != point)
                history.SetData(vertex, VertexData{point, old.smooth});
        for (const auto& [face, data] : planes)
            if (history.DataOf<FaceData>(face) != data)
                history.SetData(face, data);
        for (const auto& [id, attribute] : attributes)
            if (attribute != history.Share(id))
                history.ReplaceData(id, *attribute);
        return true;
    }

private:
    /// Lists the parts and the moved attributes; false if an attribute is shared beyond the body.
    bool Gather(const Record& body) {
        std::unordered_set<ObjectID> parts{body.id};
        std::vector<const Record*> holders{&body};
        std::unordered_set<ObjectID> seenEdges, seenVertices;
        const auto addEdge = [&](ObjectID edge) {
            if (!seenEdges.insert(edge).second)
                return;
            edges.push_back(edge);
            const Record& record = history.Get(edge, nObjectType::Edge);
            holders.push_back(&record);
            for (ObjectID vertex : record.children)
                if (seenVertices.insert(vertex).second) {
                    vertices.push_back(vertex);
                    holders.push_back(&history.Get(vertex, nObjectType::Vertex));
                }
        };
        for (ObjectID child : body.children) {
            const Record& record = history.Get(child);
            if (record.type == nObjectType::Edge) {
                addEdge(child);
                continue;
            }
            for (ObjectID shell : record.children)
                for (ObjectID face : history.Get(shell, nObjectType::Shell).children) {
                    const Record& faceRecord = history.Get(face, nObjectType::Face);
                    faces.push_back(face);
                    holders.push_back(&faceRecord);
                    for (ObjectID loop : faceRecord.children)
                        for (ObjectID coedge : history.Get(loop).children)
                            addEdge(history.Get(coedge).children.front());
                }
        }
        for (const Record* holder : holders)
            parts.insert(holder->id);
        for (const Record* holder : holders)
            for (ObjectID id : holder->attributes) {
                const RecordPtr& attribute = history.Share(id);
                if (!attribute || attributes.contains(id))
                    continue;
                if (IsCurveOrSurface(attribute->type))
                    for (ObjectID owner : attribute->owners)
                        if (!parts.contains(owner))
                            return false;
                attributes.emplace(id, TransformAttribute(attribute, transform));
            }
        return true;
    }

    /// The face's plane through its moved outline, as the writer would fit it; nothing if it is no longer flat.
    std::optional<FaceData> FittedPlane(const Record& face) const {
        Polygon polygon;
        for (ObjectID loop : face.children) {
            Ring& ring = polygon.emplace_back();
            for (ObjectID coedge : history.Get(loop).children) {
                const Record& use = history.Get(coedge);
                const IdList& ends = history.Get(use.children.front()).children;
                ring.push_back(points.at(use.As<CoedgeData>().forward ? ends[0] : ends[1]));
            }
        }
        const auto plane = FitPlane(polygon[0]);
        if (!plane)
            return std::nullopt;
        for (const Ring& ring : polygon)
            for (const Point3d& point : ring)
                if (!plane->contains(point, kFlatnessTolerance))
                    return std::nullopt;
        return FaceData{*plane};
    }

    History& history;
    const Transf3d& transform;
    ObjectIDs faces, edges, vertices;
    std::unordered_map<ObjectID, Point3d> points;
    /// Each attribute of the body and its parts, as it is to be; null where it loses its form.
    std::unordered_map<ObjectID, RecordPtr> attributes;
};

} // namespace

bool TransformBody(History& history, ObjectID body, const Transf3d& transform) {
    return BodyTransform(history, transform).Run(body);
}

} // namespace Gryph
