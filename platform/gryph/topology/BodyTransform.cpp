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
        points.reserve(vertices.size());
        for (const Record* vertex : vertexRecords) {
            points.push_back(transform * vertex->As<VertexData>().point);
            if (!points.back().isFinite())
                return false;
            CheckData(MakeRecord(VertexData{points.back()}));
        }
        for (const Record* edge : edgeRecords)
            if (PointOf(edge->children[0]).isEqual(PointOf(edge->children[1])))
                return false;
        std::vector<Plane> planes;
        planes.reserve(faces.size());
        for (std::size_t face = 0; face < faces.size(); ++face) {
            std::optional<Plane> plane = FittedPlane(face);
            if (!plane)
                return false;
            CheckData(MakeRecord(FaceData{*plane}));
            planes.push_back(*plane);
        }
        for (const auto& [id, attribute] : attributes) {
            if (!attribute)
                return false;
            CheckData(*attribute);
        }
        // Everything is settled: write. Each record is copied once, with its new geometry put in place.
        for (std::size_t i = 0; i < vertices.size(); ++i)
            if (vertexRecords[i]->As<VertexData>().point != points[i])
                std::get<VertexData>(history.Modify(vertices[i]).data).point = points[i];
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i].record->As<FaceData>().plane != planes[i])
                std::get<FaceData>(history.Modify(faces[i].record->id).data).plane = planes[i];
        for (const auto& [id, attribute] : attributes)
            if (attribute != history.Share(id))
                history.ReplaceData(id, *attribute);
        return true;
    }

private:
    /// A face, and where the starts of its loops' coedges lie in `corners`: the outline first, then the holes.
    struct Face {
        const Record* record;
        std::size_t firstRing, endRing;
    };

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
                    faces.push_back({&faceRecord, ringEnds.size(), ringEnds.size() + faceRecord.children.size()});
                    holders.push_back(&faceRecord);
                    for (ObjectID loop : faceRecord.children) {
                        for (ObjectID coedge : history.Get(loop).children) {
                            const Record& use = history.Get(coedge);
                            const ObjectID edge = use.children.front();
                            const IdList& ends = history.Get(edge).children;
                            corners.push_back(ends[use.As<CoedgeData>().forward ? 0 : 1]);
                            edges.push_back(edge);
                        }
                        ringEnds.push_back(corners.size());
                    }
                }
        }
        SortUnique(edges);
        edgeRecords.reserve(edges.size());
        for (ObjectID edge : edges) {
            const Record& record = history.Get(edge, nObjectType::Edge);
            edgeRecords.push_back(&record);
            holders.push_back(&record);
            vertices.insert(vertices.end(), record.children.begin(), record.children.end());
        }
        SortUnique(vertices);
        vertexRecords.reserve(vertices.size());
        for (ObjectID vertex : vertices) {
            vertexRecords.push_back(&history.Get(vertex, nObjectType::Vertex));
            holders.push_back(vertexRecords.back());
        }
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
                    for (const Face& face : faces)
                        parts.push_back(face.record->id);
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
    std::optional<Plane> FittedPlane(std::size_t index) {
        const Face& face = faces[index];
        const auto ring = [&](std::size_t i) {
            return std::span(corners).subspan(i == 0 ? 0 : ringEnds[i - 1],
                                              ringEnds[i] - (i == 0 ? 0 : ringEnds[i - 1]));
        };
        outline.clear();
        for (ObjectID corner : ring(face.firstRing))
            outline.push_back(PointOf(corner));
        const auto plane = FitPlane(outline);
        if (!plane)
            return std::nullopt;
        for (std::size_t i = face.firstRing; i < face.endRing; ++i)
            for (ObjectID corner : ring(i))
                if (!plane->contains(PointOf(corner), kFlatnessTolerance))
                    return std::nullopt;
        return plane;
    }

    History& history;
    const Transf3d& transform;
    std::vector<Face> faces;
    ObjectIDs edges, vertices;
    std::vector<const Record*> edgeRecords, vertexRecords;
    /// The start of every coedge of every face, loop by loop; `ringEnds` says where each loop's end.
    ObjectIDs corners;
    std::vector<std::size_t> ringEnds;
    /// Where each of `vertices` goes.
    std::vector<Point3d> points;
    /// Each attribute of the body and its parts, as it is to be; null where it loses its form.
    std::vector<std::pair<ObjectID, RecordPtr>> attributes;
    /// Room for the outline of the face being fitted.
    Ring outline;
};

} // namespace

bool TransformBody(History& history, ObjectID body, const Transf3d& transform) {
    return BodyTransform(history, transform).Run(body);
}

} // namespace Gryph
