#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"
#include "gryph/math/Polygon.h"

namespace Gryph {

Result APIGetVertexPoint3dReadOnly(HistoryID history, ObjectID vertex, Point3d& point);
Result APIGetEdgePointsReadOnly(HistoryID history, ObjectID edge, Point3d& start, Point3d& end);
Result APIGetCoedgeDirectionReadOnly(HistoryID history, ObjectID coedge, bool& forward);
Result APIGetFacePlaneReadOnly(HistoryID history, ObjectID face, Plane& plane);
Result APIGetFacePolygonReadOnly(HistoryID history, ObjectID face, Polygon& polygon);
Result APIGetEdgeOrVertexMarkedSmoothReadOnly(HistoryID history, ObjectID object, bool& smooth);
/// The faces or edges that a click on this one selects: itself and its smooth neighbours.
Result APIGetSmoothlyConnectedReadOnly(HistoryID history, ObjectID faceOrEdge, ObjectIDs& objects);

// Whether an edge or face is part of a curve or surface. If so, `siblings` gets all its edges or faces.

Result APIIsEdgeOnCircleReadOnly(HistoryID history, ObjectID edge, double& radius, Point3d& center,
                                 UnitVector3d& normal, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCircle);
Result APIIsEdgeOnSplineReadOnly(HistoryID history, ObjectID edge, SplineData& spline, ObjectIDs& siblings,
                                 bool& onSpline);
Result APIIsFaceOnCylinderReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center,
                                   UnitVector3d& axis, UnitVector3d& xAxis, ObjectIDs& siblings, bool& onCylinder);
Result APIIsFaceOnSphereReadOnly(HistoryID history, ObjectID face, double& radius, Point3d& center, UnitVector3d& axis,
                                 UnitVector3d& xAxis, ObjectIDs& siblings, bool& onSphere);
Result APIIsFaceOnExtrudeReadOnly(HistoryID history, ObjectID face, ExtrusionData& extrusion, ObjectIDs& siblings,
                                  bool& onExtrusion);
Result APIIsFaceOnBlendReadOnly(HistoryID history, ObjectID face, BlendData& blend, ObjectIDs& siblings, bool& onBlend);

} // namespace Gryph
