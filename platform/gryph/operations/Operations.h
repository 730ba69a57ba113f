#pragma once

#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/Result.h"

#include <vector>

/// The modelling operations. Each works in the coordinates of one history and is one edit: when it fails, the result
/// gives the reason and the model is unchanged. Output vectors are appended to. Faces, edges and vertices are moved and
/// deleted with APITransformObjects and APIDeleteObjects, like any other object.
namespace Gryph {

// Drawing. New edges split the edges they cross and the faces they lie on, join the bodies they touch, and close into
// faces. `edges` receives the pieces that the drawn curve ends up as.

Result APIAddPolyline(HistoryID history, const std::vector<Point3d>& points, bool closed, ObjectIDs& edges);

/// A circle of `sides` edges, whose first vertex lies along `xAxis` from the centre.
Result APIAddCircle(HistoryID history, const Point3d& center, const Vector3d& normal, const Vector3d& xAxis,
                    double radius, int sides, ObjectIDs& edges);

/// An arc from `start`, turning about `normal` by `angle` radians (clockwise when negative). A full circle would have
/// `sidesPerCircle` edges.
Result APIAddArc(HistoryID history, const Point3d& center, const Vector3d& normal, const Point3d& start, double angle,
                 int sidesPerCircle, ObjectIDs& edges);

/// A smooth curve through the control points, with `edgesPerSpan` edges from each to the next.
Result APIAddSpline(HistoryID history, const std::vector<Point3d>& controlPoints, bool closed, int edgesPerSpan,
                    ObjectIDs& edges);

/// Where a thick line lies, seen from the side its normal points to, looking along the line.
enum class LineAlignment { Center = 0, Left = 1, Right = 2 };

/// A polyline with a thickness, as a mitred face in the plane with this normal.
Result APIAddOffsetLine(HistoryID history, const std::vector<Point3d>& points, bool closed, const Vector3d& normal,
                        double thickness, LineAlignment alignment, ObjectIDs& edges);

// Solids.

/// Moves a face along its normal. A free face becomes a solid; a face of a solid adds or removes volume, and leaves a
/// hole when pushed through. The moved face keeps its id.
Result APIPullFace(HistoryID history, ObjectID face, double distance);

/// Unites solids into the first of them.
Result APIJoin(HistoryID history, const ObjectIDs& bodies, ObjectIDs& results);

/// Subtracts solids from a body and deletes them. Each piece that is left becomes a body.
Result APICut(HistoryID history, ObjectID body, const ObjectIDs& cutters, ObjectIDs& results);

/// Moves every face of the solids along its normal; negative is inward.
Result APIOffsetBody(HistoryID history, const ObjectIDs& bodies, double distance);

/// Hollows solids, leaving walls `distance` thick (inward when negative). `objects` are bodies, or faces to leave open.
Result APIShell(HistoryID history, const ObjectIDs& objects, double distance);

/// Rounds edges of solids. `objects` are edges, or faces and bodies for all their edges.
Result APIFillet(HistoryID history, const ObjectIDs& objects, double radius, int sidesPerCircle = 24);

// Skins. Profiles and paths are faces (for their outline) or chains of edges, and stay as they are.

/// A new body: the profile carried along the path from where it lies, with mitred corners. A face gives a solid.
Result APISweep(HistoryID history, const ObjectIDs& profile, const ObjectIDs& path, ObjectID& body);

/// A new body: a skin through the profiles in order, closed at an end whose profile is a face.
Result APILoft(HistoryID history, const std::vector<ObjectIDs>& profiles, ObjectID& body);

/// Fills loops of open edges with faces. One edge of a hole's rim stands for the whole rim.
Result APICover(HistoryID history, const ObjectIDs& edges, ObjectIDs& faces);

/// Sweeps edges along a vector into faces that stay attached to them.
Result APIExtrudeEdges(HistoryID history, const ObjectIDs& edges, const Vector3d& direction, ObjectIDs& faces);

// Faces and edges.

/// Draws the outline of a face again, `distance` further out (further in when negative).
Result APIOffsetFace(HistoryID history, ObjectID face, double distance, ObjectIDs& edges);

/// Draws a chain parallel to a planar chain of edges. Positive is the side that `towards` lies on.
Result APIOffsetEdges(HistoryID history, const ObjectIDs& chain, const Point3d& towards, double distance,
                      ObjectIDs& edges);

/// Turns a face by `angle` radians about an axis. Its neighbours stay in their planes where they can.
Result APITiltFace(HistoryID history, ObjectID face, const Point3d& axisPoint, const Vector3d& axis, double angle);

/// Scales a face about its centre; its neighbours follow.
Result APIScaleFace(HistoryID history, ObjectID face, double factor);

/// Removes edges between coplanar faces: the given edges, and those between the given faces or inside the given bodies.
Result APIMergeFaces(HistoryID history, const ObjectIDs& objects);

/// Projects faces onto one plane: the one that fits them best.
Result APIFlattenFaces(HistoryID history, const ObjectIDs& faces);

/// Flips the normals of faces, or of all faces of bodies.
Result APIReverseFaces(HistoryID history, const ObjectIDs& objects);

/// Sets or clears the smooth flag of edges and vertices. For faces and bodies, setting concerns the edges between the
/// given faces, and clearing all their edges.
Result APIMarkSmooth(HistoryID history, const ObjectIDs& objects, bool smooth);

// Curved shapes. Each edit applies to the whole circle, cylinder, sphere or spline that the objects are part of, and
// neighbours follow.

/// `rotation` turns the circle about its axis, in radians.
Result APIEditCircleEdges(HistoryID history, const ObjectIDs& edges, double radius, const Point3d& center,
                          const UnitVector3d& normal, const UnitVector3d& xAxis, double rotation);
Result APIEditCylinderFaces(HistoryID history, const ObjectIDs& faces, double radius, const Point3d& center,
                            const UnitVector3d& axis, const UnitVector3d& xAxis);
Result APIEditSphereFaces(HistoryID history, const ObjectIDs& faces, double radius, const Point3d& center,
                          const UnitVector3d& axis, const UnitVector3d& xAxis);

/// Moves the control points of the spline that an edge is part of; there must be as many as before.
Result APIEditSplineEdges(HistoryID history, ObjectID edge, const std::vector<Point3d>& controlPoints);

// Meshes.

/// Replaces each body by meshes, one for each of its materials, and a line mesh for its loose edges.
Result APIBodiesToMeshes(HistoryID history, const ObjectIDs& bodies, ObjectIDs& meshes);

/// Replaces meshes by bodies, welding vertices and merging coplanar triangles.
Result APIMeshesToBodies(HistoryID history, const ObjectIDs& meshes, ObjectIDs& bodies);

// Repair. Both cover the history and the groups placed in it, and report the bodies that they changed.

/// Collapses edges no longer than the tolerance, and removes doubled faces and vertices in the middle of straight
/// edges.
Result APICleanModel(HistoryID history, double tolerance, ObjectIDs* changed);

/// Makes separate bodies of parts that hang together only by a vertex, or by an edge with more than two faces.
Result APISplitAtNonManifoldEdgesAndVertices(HistoryID history, ObjectIDs* changed);

} // namespace Gryph
