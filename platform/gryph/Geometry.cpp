/*
 * Answers read-only questions about the shape of vertices, edges, coedges and faces. Each entry
 * point journals its arguments and then reads inside Query; the plain ones copy a field or call a
 * topology helper. Whether an edge or face lies on a curve or surface is decided by QueryShared,
 * which looks for an attribute of the matching type on it: the geometry is looked up, not fitted
 * to the points. One such attribute can belong to many edges or faces, and its owners are the
 * siblings.
 */
#include "gryph/Geometry.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

namespace Gryph {
namespace {

/// Looks for a curve of an edge or a surface of a face, and hands it to `use` if there is one.
template <class Data, class Use>
Result QueryShared(HistoryID history, ObjectID object, nObjectType type, ObjectIDs& siblings, bool& isOn, Use use) {
    return Query(history, [&](const History& h) {
        // The record is not used; the call is there to ask for the object as this type before its
        // attributes are searched.
        h.Get(object, type);
        const auto found = AttributesOf(h, object, Data::kType);
        // No match is a normal answer, not a failure: isOn becomes false, and siblings and the
        // outputs that `use` fills keep the values the caller gave them.
        isOn = !found.empty();
        if (isOn) {
            // The owners include the object asked about. For a circle cut into 4 edges, asking
            // about any of them gives the same 4 ids.
            siblings = found.front()->Owners().toVector();
            use(found.front()->template As<Data>());
        }
    });
}

template <class Data>
Result QueryRound(HistoryID history, ObjectID face, double& radius, Point3d& center, UnitVector3d& axis,
                  UnitVector3d& xAxis, ObjectIDs& siblings, bool& isOn) {
    return QueryShared<Data>(history, face, nObjectType::Face, siblings, isOn, [&](const Data& data) {
        // Both ties must list the fields in the same order. Since axis and xAxis have one type,
        // swapping them on one side would still compile and return the wrong directions.
        std::tie(radius, center, axis, xAxis) = std::tie(data.radius, data.center, data.axis, data.xAxis);
    });
}

} // namespace

Result APIGetVertexPoint3dReadOnly(HistoryID history, ObjectID vertex, Point3d& point) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetVertexPoint3dReadOnly", history, vertex);
    return Query(history, [&](const History& h) { point = h.DataOf<VertexData>(vertex).point; });
}

Result APIGetEdgePointsReadOnly(HistoryID history, ObjectID edge, Point3d& start, Point3d& end) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetEdgePointsReadOnly", history, edge);
    return Query(history, [&](const History& h) {
        const auto points = EdgePoints(h, edge);
        start = points[0];
        end = points[1];
    });
}

Result APIGetCoedgeDirectionReadOnly(HistoryID history, ObjectID coedge, bool& forward) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetCoedgeDirectionReadOnly", history, coedge);
    return Query(history, [&](const History& h) { forward = h.DataOf<CoedgeData>(coedge).forward; });
}

Result APIGetFacePlaneReadOnly(HistoryID history, ObjectID face, Plane& plane) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetFacePlaneReadOnly", history, face);
    return Query(history, [&](const History& h) { plane = h.DataOf<FaceData>(face).plane; });
}

Result APIGetFacePolygonReadOnly(HistoryID history, ObjectID face, Polygon& polygon) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetFacePolygonReadOnly", history, face);
    return Query(history, [&](const History& h) { polygon = FacePolygon(h, face); });
}

Result APIGetEdgeOrVertexMarkedSmoothReadOnly(HistoryID history, ObjectID object, bool& smooth) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetEdgeOrVertexMarkedSmoothReadOnly", history,
                              object);
    return Query(history, [&](const History& h) {
        // FindData gives null when the object is not an edge; it is then read as a vertex, so the
        // object has to be one of these two.
        const auto* edge = h.FindData<EdgeData>(object);
        smooth = edge ? edge->smooth : h.DataOf<VertexData>(object).smooth;
    });
}

Result APIGetSmoothlyConnectedReadOnly(HistoryID history, ObjectID faceOrEdge, ObjectIDs& objects) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetSmoothlyConnectedReadOnly", history, faceOrEdge);
    return Query(history, [&](const History& h) {
        // Whatever is not an edge is taken for a face.
        const bool isEdge = h.TypeOf(faceOrEdge) == nObjectType::Edge;
        objects = isEdge ? SmoothlyConnectedEdges(h, faceOrEdge) : SmoothlyConnectedFaces(h, faceOrEdge);
    });
}

Result APIIsEdgeOnCircleReadOnly(HistoryID history, ObjectID edge, double& radius, Point3d& center,
                                 UnitVector3d& normal, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCircle) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsEdgeOnCircleReadOnly", history, edge);
    return QueryShared<CircleData>(history, edge, nObjectType::Edge, siblings, onCircle, [&](const CircleData& circle) {
        radius = circle.radius;
        center = circle.center;
        // The normal is derived from the two axes, and the order of the factors sets its side: x =
        // (1, 0, 0) and y = (0, 1, 0) give (0, 0, 1), the reverse order (0, 0, -1).
        normal = circle.xAxis.cross(circle.yAxis);
        xAxis = circle.xAxis;
    });
}

Result APIIsEdgeOnSplineReadOnly(HistoryID history, ObjectID edge, SplineData& spline, ObjectIDs& siblings,
                                 bool& onSpline) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsEdgeOnSplineReadOnly", history, edge);
    return QueryShared<SplineData>(history, edge, nObjectType::Edge, siblings, onSpline,
                                   [&](const SplineData& data) { spline = data; });
}

Result APIIsFaceOnCylinderReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center,
                                   UnitVector3d& axis, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCylinder) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsFaceOnCylinderReadOnly", history, face);
    // Cylinders and spheres share QueryRound because their data has the same four fields. A
    // further round surface can use it if its data names them alike.
    return QueryRound<CylinderData>(history, face, radius, center, axis, xAxis, siblings, onCylinder);
}

Result APIIsFaceOnSphereReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center, UnitVector3d& axis,
                                 UnitVector3d& xAxis, ObjectIDs& siblings, bool& onSphere) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsFaceOnSphereReadOnly", history, face);
    return QueryRound<SphereData>(history, face, radius, center, axis, xAxis, siblings, onSphere);
}

Result APIIsFaceOnExtrudeReadOnly(HistoryID history, ObjectID face, ExtrusionData& extrusion, ObjectIDs& siblings,
                                  bool& onExtrusion) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsFaceOnExtrudeReadOnly", history, face);
    // The extrusion is assigned as a whole, and only when the face has one, so onExtrusion must be
    // read first.
    return QueryShared<ExtrusionData>(history, face, nObjectType::Face, siblings, onExtrusion,
                                      [&](const ExtrusionData& data) { extrusion = data; });
}

Result APIIsFaceOnBlendReadOnly(HistoryID history, ObjectID face, BlendData& blend, ObjectIDs& siblings,
                                bool& onBlend) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsFaceOnBlendReadOnly", history, face);
    return QueryShared<BlendData>(history, face, nObjectType::Face, siblings, onBlend,
                                  [&](const BlendData& data) { blend = data; });
}

} // namespace Gryph
