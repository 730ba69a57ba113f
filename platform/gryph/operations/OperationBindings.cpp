/*
 * Makes the modelling operations callable from scripts, under the names and parameter lists given
 * here. BindOperations is the one entry point, and passes the same script instance to four helpers
 * grouped by subject.
 */
#include "gryph/operations/OperationBindings.h"

#include "gryph/operations/Operations.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Gryph {
namespace {

// The text after the name lists the parameters in the order the function takes them. Default
// arguments are no part of a C++ function's type, so those a script may leave out are written in
// this text. The compiler does not compare the text with the function, so a change to one has to
// be made in the other by hand.
void BindDrawing(ScriptInstance& instance) {
    instance.Bind("Gryph.APIAddPolyline", "history, points, closed = false", APIAddPolyline);
    instance.Bind("Gryph.APIAddCircle", "history, center, normal, xAxis, radius, sides = 24", APIAddCircle);
    instance.Bind("Gryph.APIAddArc", "history, center, normal, start, angle, sidesPerCircle = 24", APIAddArc);
    instance.Bind("Gryph.APIAddSpline", "history, controlPoints, closed = false, edgesPerSpan = 8", APIAddSpline);
    instance.BindEnum(
        "Gryph.LineAlignment",
        {{"CENTER", LineAlignment::Center}, {"LEFT", LineAlignment::Left}, {"RIGHT", LineAlignment::Right}});
    instance.Bind("Gryph.APIAddOffsetLine", "history, points, closed, normal, thickness, alignment = 0",
                  APIAddOffsetLine);
}

// The final reference parameter, through which an operation hands back its results, is not listed:
// APIJoin takes `history, bodies, results`, but the text ends at `bodies`. The names are also
// those the operations give to their journal calls, as APILoft does, so a rename here would make
// the two differ.
void BindSolids(ScriptInstance& instance) {
    instance.Bind("Gryph.APIPullFace", "history, face, distance", APIPullFace);
    instance.Bind("Gryph.APIJoin", "history, bodies", APIJoin);
    instance.Bind("Gryph.APICut", "history, body, cutters", APICut);
    instance.Bind("Gryph.APIOffsetBody", "history, bodies, distance", APIOffsetBody);
    instance.Bind("Gryph.APIShell", "history, objects, distance", APIShell);
    instance.Bind("Gryph.APIFillet", "history, objects, radius, sidesPerCircle = 24", APIFillet);
    instance.Bind("Gryph.APISweep", "history, profile, path", APISweep);
    instance.Bind("Gryph.APILoft", "history, profiles", APILoft);
}

void BindFacesAndEdges(ScriptInstance& instance) {
    instance.Bind("Gryph.APICover", "history, edges", APICover);
    instance.Bind("Gryph.APIExtrudeEdges", "history, edges, direction", APIExtrudeEdges);
    instance.Bind("Gryph.APIOffsetFace", "history, face, distance", APIOffsetFace);
    // The four names stand for the id, the edges, the point and the distance; the list of new
    // edges that follows them is left out.
    instance.Bind("Gryph.APIOffsetEdges", "history, chain, towards, distance", APIOffsetEdges);
    instance.Bind("Gryph.APITiltFace", "history, face, axisPoint, axis, angle", APITiltFace);
    instance.Bind("Gryph.APIScaleFace", "history, face, factor", APIScaleFace);
    instance.Bind("Gryph.APIMergeFaces", "history, objects", APIMergeFaces);
    instance.Bind("Gryph.APIFlattenFaces", "history, faces", APIFlattenFaces);
    instance.Bind("Gryph.APIReverseFaces", "history, objects", APIReverseFaces);
    instance.Bind("Gryph.APIMarkSmooth", "history, objects, smooth = true", APIMarkSmooth);
    instance.Bind("Gryph.APIEditCircleEdges", "history, edges, radius, center, normal, xAxis, rotation = 0",
                  APIEditCircleEdges);
    instance.Bind("Gryph.APIEditCylinderFaces", "history, faces, radius, center, axis, xAxis", APIEditCylinderFaces);
    instance.Bind("Gryph.APIEditSphereFaces", "history, faces, radius, center, axis, xAxis", APIEditSphereFaces);
    instance.Bind("Gryph.APIEditSplineEdges", "history, edge, controlPoints", APIEditSplineEdges);
}

void BindMeshesAndRepair(ScriptInstance& instance) {
    instance.Bind("Gryph.APIBodiesToMeshes", "history, bodies", APIBodiesToMeshes);
    instance.Bind("Gryph.APIMeshesToBodies", "history, meshes", APIMeshesToBodies);
    // This function takes a pointer to its list of changed objects. The lambda offers a reference
    // instead, like the results of the other operations, and passes on its address.
    instance.Bind("Gryph.APICleanModel", "history, tolerance = 0",
                  [](HistoryID history, double tolerance, ObjectIDs& changed) {
                      return APICleanModel(history, tolerance, &changed);
                  });
    // Wrapped for the same reason; here `history` is the one parameter to name.
    instance.Bind("Gryph.APISplitAtNonManifoldEdgesAndVertices", "history", [](HistoryID history, ObjectIDs& changed) {
        return APISplitAtNonManifoldEdgesAndVertices(history, &changed);
    });
}

} // namespace

void BindOperations(ScriptInstance& instance) {
    BindDrawing(instance);
    BindSolids(instance);
    BindFacesAndEdges(instance);
    BindMeshesAndRepair(instance);
}

} // namespace Gryph
