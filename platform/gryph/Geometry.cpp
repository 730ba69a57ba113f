#include "gryph/Geometry.h"

#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

namespace Gryph {
namespace {

/// Looks for a curve of an edge or a surface of a face, and hands it to `use` if there is one.
template <class Data, class Use>
Result QueryShared(HistoryID history, ObjectID object, nObjectType type, ObjectIDs& siblings, bool& isOn, Use use) {
    return Query(history, [&](const History& h) {
        h.Get(object, type);
        const auto found = AttributesOf(h, object, Data::kType);
        isOn = !found.empty();
        if (isOn) {
            siblings = found.front()->owners.toVector();
            use(found.front()->template As<Data>());
        }
    });
}

template <class Data>
Result QueryRound(HistoryID history, ObjectID face, double& radius, Point3d& center, UnitVector3d& axis,
                  UnitVector3d& xAxis, ObjectIDs& siblings, bool& isOn) {
    return QueryShared<Data>(history, face, nObjectType::Face, siblings, isOn, [&](const Data& data) {
        std::tie(radius, center, axis, xAxis) = std::tie(data.radius, data.center, data.axis, data.xAxis);
    });
}

} // namespace

Result APIGetVertexPoint3dReadOnly(HistoryID history, ObjectID vertex, Point3d& point) {
    return Query(history, [&](const History& h) { point = h.DataOf<VertexData>(vertex).point; });
}

Result APIGetEdgePointsReadOnly(HistoryID history, ObjectID edge, Point3d& start, Point3d& end) {
    return Query(history, [&](const History& h) {
        const auto points = EdgePoints(h, edge);
        start = points[0];
        end = points[1];
    });
}

Result APIGetCoedgeDirectionReadOnly(HistoryID history, ObjectID coedge, bool& forward) {
    return Query(history, [&](const History& h) { forward = h.DataOf<CoedgeData>(coedge).forward; });
}

Result APIGetFacePlaneReadOnly(HistoryID history, ObjectID face, Plane& plane) {
    return Query(history, [&](const History& h) { plane = h.DataOf<FaceData>(face).plane; });
}

Result APIGetFacePolygonReadOnly(HistoryID history, ObjectID face, Polygon& polygon) {
    return Query(history, [&](const History& h) { polygon = FacePolygon(h, face); });
}

Result APIGetEdgeOrVertexMarkedSmoothReadOnly(HistoryID history, ObjectID object, bool& smooth) {
    return Query(history, [&](const History& h) {
        const auto* edge = h.FindData<EdgeData>(object);
        smooth = edge ? edge->smooth : h.DataOf<VertexData>(object).smooth;
    });
}

Result APIGetSmoothlyConnectedReadOnly(HistoryID history, ObjectID faceOrEdge, ObjectIDs& objects) {
    return Query(history, [&](const History& h) {
        const bool isEdge = h.TypeOf(faceOrEdge) == nObjectType::Edge;
        objects = isEdge ? SmoothlyConnectedEdges(h, faceOrEdge) : SmoothlyConnectedFaces(h, faceOrEdge);
    });
}

Result APIIsEdgeOnCircleReadOnly(HistoryID history, ObjectID edge, double& radius, Point3d& center,
                                 UnitVector3d& normal, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCircle) {
    return QueryShared<CircleData>(history, edge, nObjectType::Edge, siblings, onCircle, [&](const CircleData& circle) {
        radius = circle.radius;
        center = circle.center;
        normal = circle.xAxis.cross(circle.yAxis);
        xAxis = circle.xAxis;
    });
}

Result APIIsEdgeOnSplineReadOnly(HistoryID history, ObjectID edge, SplineData& spline, ObjectIDs& siblings,
                                 bool& onSpline) {
    return QueryShared<SplineData>(history, edge, nObjectType::Edge, siblings, onSpline,
                                   [&](const SplineData& data) { spline = data; });
}

Result APIIsFaceOnCylinderReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center,
                                   UnitVector3d& axis, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCylinder) {
    return QueryRound<CylinderData>(history, face, radius, center, axis, xAxis, siblings, onCylinder);
}

Result APIIsFaceOnSphereReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center, UnitVector3d& axis,
                                 UnitVector3d& xAxis, ObjectIDs& siblings, bool& onSphere) {
    return QueryRound<SphereData>(history, face, radius, center, axis, xAxis, siblings, onSphere);
}

Result APIIsFaceOnExtrudeReadOnly(HistoryID history, ObjectID face, ExtrusionData& extrusion, ObjectIDs& siblings,
                                  bool& onExtrusion) {
    return QueryShared<ExtrusionData>(history, face, nObjectType::Face, siblings, onExtrusion,
                                      [&](const ExtrusionData& data) { extrusion = data; });
}

Result APIIsFaceOnBlendReadOnly(HistoryID history, ObjectID face, BlendData& blend, ObjectIDs& siblings,
                                bool& onBlend) {
    return QueryShared<BlendData>(history, face, nObjectType::Face, siblings, onBlend,
                                  [&](const BlendData& data) { blend = data; });
}

} // namespace Gryph
