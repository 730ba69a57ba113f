// Moves a whole body by changing the records that hold geometry, and nothing of its topology.

#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/topology/BodyShape.h"

#include <algorithm>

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
            points.push_back(transform * history.DataOf<VertexData>(vertex).point);
            if (!points.back().isFinite())
                return false;
        }
        for (ObjectID edge : edges) {
            const IdList& ends = history.Get(edge).children;
            if (PointOf(ends[0]).isEqual(PointOf(ends[1])))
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
        for (size_t i = 0; i < vertices.size(); ++i)
            if (const VertexData& old = history.DataOf<VertexData>(vertices[i]); old.point != points[i])
                history.SetData(vertices[i], VertexData{points[i], old.smooth});
        for (const auto& [face, data] : planes)
            if (history.DataOf<FaceData>(face) != data)
                history.SetData(face, data);
        for (const auto& [id, attribute] : attributes)
            if (attribute != history.Share(id))
                history.ReplaceData(id, *attribute);
        return true;
    }

private:
    /// Lists the parts and the moved attributes; false if an attribute is shared beyond the body. Sorted lists
    /// rather than hashed sets, since most bodies are small.
    bool Gather(const Record& body) {
        std::vector<const Record*> holders{&body};
        for (ObjectID child : body.children) {
            const Record& record = history.Get(child);
            if (record.type == nObjectType::Edge) {
                edges.push_back(child);
                continue;
            }
            for (ObjectID shell : record.children)
                for (ObjectID face : history.Get(shell, nObjectType::Shell).children) {
                    const Record& faceRecord = history.Get(face, nObjectType::Face);
                    faces.push_back(face);
                    holders.push_back(&faceRecord);
                    for (ObjectID loop : faceRecord.children)
                        for (ObjectID coedge : history.Get(loop).children)
                            edges.push_back(history.Get(coedge).children.front());
                }
        }
        SortUnique(edges);
        for (ObjectID edge : edges) {
            const Record& record = history.Get(edge, nObjectType::Edge);
            holders.push_back(&record);
            vertices.insert(vertices.end(), record.children.begin(), record.children.end());
        }
        SortUnique(vertices);
        for (ObjectID vertex : vertices)
            holders.push_back(&history.Get(vertex, nObjectType::Vertex));
        ObjectIDs held;
        for (const Record* holder : holders)
            held.insert(held.end(), holder->attributes.begin(), holder->attributes.end());
        SortUnique(held);
        // Curves and surfaces name their owners among the edges and faces; listed when the first is met.
        ObjectIDs parts;
        for (ObjectID id : held) {
            const RecordPtr& attribute = history.Share(id);
            if (!attribute)
                continue;
            if (IsCurveOrSurface(attribute->type)) {
                if (parts.empty()) {
                    parts = edges;
                    parts.insert(parts.end(), faces.begin(), faces.end());
                    parts.insert(parts.end(), vertices.begin(), vertices.end());
                    parts.push_back(body.id);
                    SortUnique(parts);
                }
                for (ObjectID owner : attribute->owners)
                    if (!std::ranges::binary_search(parts, owner))
                        return false;
            }
            attributes.emplace_back(id, TransformAttribute(attribute, transform));
        }
        return true;
    }

    static void SortUnique(ObjectIDs& ids) {
        std::ranges::sort(ids);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }

    const Point3d& PointOf(ObjectID vertex) const {
        return points[std::ranges::lower_bound(vertices, vertex) - vertices.begin()];
    }

    /// The face's plane through its moved outline, as the writer would fit it; nothing if it is no longer flat.
    std::optional<FaceData> FittedPlane(const Record& face) const {
        Polygon polygon;
        for (ObjectID loop : face.children) {
            Ring& ring = polygon.emplace_back();
            for (ObjectID coedge : history.Get(loop).children) {
                const Record& use = history.Get(coedge);
                const IdList& ends = history.Get(use.children.front()).children;
                ring.push_back(PointOf(use.As<CoedgeData>().forward ? ends[0] : ends[1]));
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
    /// Where each of `vertices` goes.
    std::vector<Point3d> points;
    /// Each attribute of the body and its parts, as it is to be; null where it loses its form.
    std::vector<std::pair<ObjectID, RecordPtr>> attributes;
};

} // namespace

bool TransformBody(History& history, ObjectID body, const Transf3d& transform) {
    return BodyTransform(history, transform).Run(body);
}

} // namespace Gryph
