/*
 * Turns the records of bodies into plain indexed polygons, and builds, joins and moves such
 * shapes. `ReadBody` gathers a body's faces and loose edges for `ReadParts`, whose `ShapeReader`
 * walks from each face through loops and coedges to edges and vertices. One reader serves the
 * whole call, so faces that meet refer to the same edges and vertices by index. The history is
 * only read here. `ShapeFromPolygons` makes a shape from bare points instead, without ids,
 * attributes or listed edges.
 */
#include "gryph/topology/BodyShape.h"

#include "gryph/topology/Topology.h"

#include <algorithm>
#include <unordered_set>

namespace Gryph {
namespace {

/// Reads faces and edges into a shape, each edge and vertex once.
class ShapeReader {
public:
    explicit ShapeReader(const History& history) : history(history) {}

    /// Reads the face with the given loops of it, or with all of them if none are given.
    void ReadFace(ObjectID id, std::span<const ObjectID> loops = {}) {
        const Record& record = history.Get(id, nObjectType::Face);
        BodyShape::Face face{{}, id, ReadAttributes(history, record)};
        const auto readLoop = [&](ObjectID loop) {
            const Record& loopRecord = history.Get(loop, nObjectType::Loop);
            Require(loopRecord.Owners().contains(id), "A loop is not in its face.");
            std::vector<int>& corners = face.loops.emplace_back();
            for (ObjectID coedgeId : loopRecord.Children()) {
                const Record& coedge = history.Get(coedgeId);
                const BodyShape::Edge& edge = ReadEdge(coedge.Children().front());
                // A coedge gives the corner where it starts: an edge from 7 to 9 adds 7 if used
                // forward and 9 if used backward. The next coedge adds its other end, so each
                // corner is listed once.
                corners.push_back(coedge.As<CoedgeData>().forward ? edge.from : edge.to);
            }
        };
        if (loops.empty())
            std::ranges::for_each(record.Children(), readLoop);
        else
            std::ranges::for_each(loops, readLoop);
        shape.faces.push_back(std::move(face));
    }

    // The reference holds only until another edge is read, since adding one may move the list.
    const BodyShape::Edge& ReadEdge(ObjectID id) {
        const auto [entry, isNew] = indices.try_emplace(id, shape.edges.size());
        // Copied out now because `ReadVertex` adds to the same map, which may rehash and leave
        // `entry` dangling.
        const int index = entry->second;
        if (isNew) {
            const Record& edge = history.Get(id, nObjectType::Edge);
            shape.edges.push_back({ReadVertex(edge.Children()[0]), ReadVertex(edge.Children()[1]),
                                   edge.As<EdgeData>().smooth, id, ReadAttributes(history, edge)});
        }
        return shape.edges[index];
    }

    BodyShape shape;

private:
    int ReadVertex(ObjectID id) {
        const auto [entry, isNew] = indices.try_emplace(id, shape.vertices.size());
        if (isNew) {
            const Record& vertex = history.Get(id);
            const auto& data = vertex.As<VertexData>();
            shape.vertices.push_back({data.point, data.smooth, id, ReadAttributes(history, vertex)});
        }
        return entry->second;
    }

    const History& history;
    // Where each object read so far lies: an edge's id gives a place in `shape.edges`, a vertex's
    // id one in `shape.vertices`.
    std::unordered_map<ObjectID, int> indices;
};

} // namespace

// Adds a vertex even where one already lies at that point; welding is up to the caller.
int BodyShape::AddVertex(const Point3d& point) {
    vertices.push_back({point});
    return int(vertices.size()) - 1;
}

Polygon BodyShape::PolygonOf(const Face& face) const {
    Polygon polygon;
    for (const std::vector<int>& loop : face.loops) {
        Ring& ring = polygon.emplace_back();
        ring.reserve(loop.size());
        for (int corner : loop)
            ring.push_back(vertices.at(corner).point);
    }
    return polygon;
}

// Indices shift by the number of vertices held before: with 8 here, the other's corner 2 becomes
// 10. This shape keeps its own id and body attributes, and takes neither from the other.
void BodyShape::Append(const BodyShape& other) {
    const int offset = int(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (Edge edge : other.edges) {
        edge.from += offset;
        edge.to += offset;
        edges.push_back(std::move(edge));
    }
    for (Face face : other.faces) {
        for (std::vector<int>& loop : face.loops)
            for (int& corner : loop)
                corner += offset;
        faces.push_back(std::move(face));
    }
}

void BodyShape::Transform(const Transf3d& transform) {
    Require(transform.isInvertible(), "The transform flattens the objects or is not a number.");
    if (transform == Transf3d::kIdentity)
        return;
    // The result for each attribute met so far, null included, so that edges and faces which
    // shared one still share one afterwards.
    std::map<RecordPtr, RecordPtr> moved;
    const auto move = [&](Attributes& list) {
        for (RecordPtr& attribute : list) {
            const auto [entry, isNew] = moved.try_emplace(attribute);
            if (isNew)
                entry->second = TransformAttribute(attribute, transform);
            attribute = entry->second;
        }
        // `FindAttribute` dereferences every entry, so no null may stay in a list.
        std::erase(list, nullptr);
    };
    for (Vertex& vertex : vertices)
        vertex.point = transform * vertex.point;
    for (Edge& edge : edges)
        move(edge.attributes);
    for (Face& face : faces) {
        move(face.attributes);
        // A mirror turns anticlockwise into clockwise, so 0 1 2 3 becomes 3 2 1 0. Holes are
        // reversed too and still run against their outline.
        if (transform.isMirror())
            for (std::vector<int>& loop : face.loops)
                std::ranges::reverse(loop);
    }
}

// Keeps the object's order, which decides what `FindAttribute` returns when several attributes
// have the same type.
Attributes ReadAttributes(const History& history, const Record& object) {
    Attributes attributes;
    for (ObjectID attribute : object.Attributes())
        attributes.push_back(history.Share(attribute));
    return attributes;
}

// An empty entry in `loops` also reads all loops of its face. A face named twice appears twice in
// the shape, whereas an edge already read with a face is not added again.
BodyShape ReadParts(const History& history, const ObjectIDs& faces, const ObjectIDs& edges,
                    const std::vector<ObjectIDs>& loops) {
    Require(loops.empty() || loops.size() == faces.size(), "The loops to read do not match the faces.");
    ShapeReader reader(history);
    for (size_t face = 0; face < faces.size(); ++face)
        reader.ReadFace(faces[face], loops.empty() ? std::span<const ObjectID>() : loops[face]);
    for (ObjectID edge : edges)
        reader.ReadEdge(edge);
    // A member is not moved implicitly on return; without this the whole shape would be copied.
    return std::move(reader.shape);
}

BodyShape ReadBody(const History& history, ObjectID body) {
    const Record& record = history.Get(body, nObjectType::Body);
    ObjectIDs looseEdges = record.Children().toVector();
    // Edges directly under the body are its loose ones. Those of faces are read along with the
    // faces.
    std::erase_if(looseEdges, [&](ObjectID child) { return history.TypeOf(child) != nObjectType::Edge; });
    BodyShape shape = ReadParts(history, Below(history, body, nObjectType::Face), looseEdges);
    shape.id = body;
    shape.attributes = ReadAttributes(history, record);
    return shape;
}

BodyShape ShapeFromPolygons(const std::vector<Polygon>& polygons) {
    BodyShape shape;
    std::map<std::array<double, 3>, int> indices;
    // Points weld when all three coordinates round to the same multiple of the tolerance: 2.6 and
    // 3.4 tolerances both give 3, while 3.6 gives 4. The first point in a cell sets the vertex's
    // position.
    const auto cell = [](double coordinate) { return std::round(coordinate / kTolerance); };
    for (const Polygon& polygon : polygons) {
        BodyShape::Face& face = shape.faces.emplace_back();
        for (const Ring& ring : polygon) {
            std::vector<int>& loop = face.loops.emplace_back();
            for (const Point3d& point : ring) {
                // Checked before the lookup, as a NaN in a key would break the map's ordering.
                Require(point.isFinite(), "A point is not a number.");
                const auto [entry, isNew] = indices.try_emplace({cell(point.x), cell(point.y), cell(point.z)});
                if (isNew)
                    entry->second = shape.AddVertex(point);
                loop.push_back(entry->second);
            }
            // The first ring is the outline and keeps its direction, which sets the face's normal.
            // A hole must run the other way: with an outline area vector of (0, 0, 4), a hole of
            // (0, 0, 1) gives 4 and is reversed, and one of (0, 0, -1) gives -4 and stays.
            if (face.loops.size() > 1 && AreaVector(ring).dot(AreaVector(polygon[0])) > 0)
                std::ranges::reverse(loop);
        }
    }
    return shape;
}

} // namespace Gryph
