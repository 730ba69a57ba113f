/*
 * Gives scripts the kernel's functions on histories, objects, geometry, primitives, measures,
 * groups and validity. Most are bound as they are, since `Bind` can read their signatures. The
 * rest go through a small adapter that turns a C string, a pointer output or a list of results
 * into something `Bind` can answer with, or lets a transform be left out. `RegisterObjectMethods`
 * runs all the parts on one instance and is itself called from `RegisterGryphMethods`.
 */
#include "gryph/scripting/KernelMethods.h"

#include "gryph/Geometry.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/Measures.h"
#include "gryph/ObjectDataJson.h"
#include "gryph/Objects.h"
#include "gryph/Primitives.h"
#include "gryph/Validity.h"
#include "gryph/scripting/ScriptInstance.h"
#include "gryph/storage/Transfer.h"

namespace Gryph::Scripting {
namespace {

/// The function with its last parameter, a transform, made optional.
template <class... Args>
auto WithOptionalTransform(Result (*function)(Args...)) {
    // The indices cover all parameters but the last: for a function of four they are 0, 1 and 2.
    // They spell out the inner lambda's parameter types one by one, because `Bind` has to read a
    // definite signature, which a lambda with `auto` parameters lacks. The tuple keeps references
    // as references, so an output ahead of the transform is still a non-const reference and is
    // still taken for an output.
    return [function]<std::size_t... i>(std::index_sequence<i...>) {
        return
            [function](std::tuple_element_t<i, std::tuple<Args...>>... leading, const std::optional<Transf3d>& last) {
                // An absent transform becomes the identity here, so the kernel function always
                // receives one.
                return function(leading..., last.value_or(Transf3d::kIdentity));
            };
    }
    (std::make_index_sequence<sizeof...(Args) - 1>());
}

// Gives the script the problems as texts in place of `Result` objects, in the order in which the
// kernel lists them. `texts` is the output, and the returned `Result` is that of the check itself,
// which decides whether the texts or null are answered.
Result CheckValidity(HistoryID history, std::vector<std::string>& texts) {
    std::vector<Result> problems;
    const Result result = APICheckHistoryValidityReadOnly(history, problems);
    for (const Result& problem : problems)
        texts.push_back(problem.GetErrorString());
    return result;
}

void BindHistories(ScriptInstance& s) {
    s.Bind("Gryph.APIGetDatabaseVersionReadOnly", "", APIGetDatabaseVersionReadOnly);
    s.Bind("Gryph.APICreateHistory", "isGroupDefinition", APICreateHistory);
    s.Bind("Gryph.APIDeleteHistory", "history", APIDeleteHistory);
    s.Bind("Gryph.APIGetAllHistoriesReadOnly", "includeScratch = false", APIGetAllHistoriesReadOnly);
    s.Bind("Gryph.APICanUndoHistoryReadOnly", "history", APICanUndoHistoryReadOnly);
    s.Bind("Gryph.APICanRedoHistoryReadOnly", "history", APICanRedoHistoryReadOnly);
    s.Bind("Gryph.APIGetIdOfActiveDeltaReadOnly", "history", APIGetIdOfActiveDeltaReadOnly);
    s.Bind("Gryph.APIUndoOrRedoHistoryToDelta", "history, delta, discardRedo", APIUndoOrRedoHistoryToDelta);
    s.Bind("Gryph.APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly", "history, first, last, types = []",
           APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly);
}

void BindObjects(ScriptInstance& s) {
    s.Bind("Gryph.APIIsObjectLiveReadOnly", "history, object", APIIsObjectLiveReadOnly);
    s.Bind("Gryph.APIGetObjectTypeReadOnly", "history, object", APIGetObjectTypeReadOnly);
    s.Bind("Gryph.APIGetObjectNameReadOnly", "history, object",
           [](HistoryID history, ObjectID object, std::string& name) {
               // Starts as an empty text and not as null, since the assignment below also runs
               // when the call fails, and a `std::string` must not be made from a null pointer.
               const char* text = "";
               const Result result = APIGetObjectNameReadOnly(history, object, text);
               // Copied at once, so the answer does not depend on how long the kernel keeps its
               // text.
               name = text;
               return result;
           });
    s.Bind("Gryph.APIDebugObjectReadOnly", "history, object", APIDebugObjectReadOnly);
    s.Bind("Gryph.APIGetAllObjectsByTypeReadOnly", "history, type", APIGetAllObjectsByTypeReadOnly);
    s.Bind("Gryph.APIGetAllNonOwnedReadOnly", "history", APIGetAllNonOwnedReadOnly);
    s.Bind("Gryph.APIGetAllElementsReadOnly", "history", APIGetAllElementsReadOnly);
    s.Bind("Gryph.APIIsNonOwnedReadOnly", "history, object", APIIsNonOwnedReadOnly);
    s.Bind("Gryph.APIGetObjectsByTypeReadOnly", "history, object, type, upward = false", APIGetObjectsByTypeReadOnly);
    s.Bind("Gryph.APIGetTopLevelOwnersReadOnly", "history, object", APIGetTopLevelOwnersReadOnly);
    s.Bind("Gryph.APIGetObjectAttributesReadOnly", "history, object", APIGetObjectAttributesReadOnly);
    s.Bind("Gryph.APIDeleteObjects", "history, objects", APIDeleteObjects);
    s.Bind("Gryph.APIDeleteObject", "history, object", APIDeleteObject);
    s.Bind("Gryph.APITransformObjects", "history, objects, transform", APITransformObjects);
    s.Bind("Gryph.APICopyOrSketchAndTransformObjects", "source, target, objects, transform, count = 1, sketch = false",
           APICopyOrSketchAndTransformObjects);
}

// Names are matched to parameters by position alone. Swapping two of them, such as `history` and
// `face`, would still compile, but would send each value to the other's parameter.
void BindGeometry(ScriptInstance& s) {
    s.Bind("Gryph.APIGetVertexPoint3dReadOnly", "history, vertex", APIGetVertexPoint3dReadOnly);
    s.Bind("Gryph.APIGetEdgePointsReadOnly", "history, edge", APIGetEdgePointsReadOnly);
    s.Bind("Gryph.APIGetCoedgeDirectionReadOnly", "history, coedge", APIGetCoedgeDirectionReadOnly);
    s.Bind("Gryph.APIGetFacePlaneReadOnly", "history, face", APIGetFacePlaneReadOnly);
    s.Bind("Gryph.APIGetFacePolygonReadOnly", "history, face", APIGetFacePolygonReadOnly);
    s.Bind("Gryph.APIGetEdgeOrVertexMarkedSmoothReadOnly", "history, object", APIGetEdgeOrVertexMarkedSmoothReadOnly);
    s.Bind("Gryph.APIGetSmoothlyConnectedReadOnly", "history, faceOrEdge", APIGetSmoothlyConnectedReadOnly);
    s.Bind("Gryph.APIIsEdgeOnCircleReadOnly", "history, edge", APIIsEdgeOnCircleReadOnly);
    s.Bind("Gryph.APIIsEdgeOnSplineReadOnly", "history, edge", APIIsEdgeOnSplineReadOnly);
    s.Bind("Gryph.APIIsFaceOnCylinderReadOnly", "history, face", APIIsFaceOnCylinderReadOnly);
    s.Bind("Gryph.APIIsFaceOnSphereReadOnly", "history, face", APIIsFaceOnSphereReadOnly);
    s.Bind("Gryph.APIIsFaceOnExtrudeReadOnly", "history, face", APIIsFaceOnExtrudeReadOnly);
    s.Bind("Gryph.APIIsFaceOnBlendReadOnly", "history, face", APIIsFaceOnBlendReadOnly);
}

void BindPrimitives(ScriptInstance& s) {
    // `placement` comes last in each of these lists because the adapter makes only the last
    // parameter optional.
    s.Bind("Gryph.APIAddBox", "history, min, max, placement", WithOptionalTransform(APIAddBox));
    s.Bind("Gryph.APIAddPyramid", "history, min, max, placement", WithOptionalTransform(APIAddPyramid));
    s.Bind("Gryph.APIAddRoof", "history, min, max, placement", WithOptionalTransform(APIAddRoof));
    s.Bind("Gryph.APIAddCylinder", "history, base, radius, height, sides, placement",
           WithOptionalTransform(APIAddCylinder));
    s.Bind("Gryph.APIAddDome", "history, base, radius, sides, placement", WithOptionalTransform(APIAddDome));
    s.Bind("Gryph.APIAddSphere", "history, center, radius, sides, placement", WithOptionalTransform(APIAddSphere));
    s.Bind("Gryph.APIAddFaces", "history, faces", APIAddFaces);
}

void BindMeasures(ScriptInstance& s) {
    // A box or a measure has a default for `object`, while the two sections below have none.
    s.Bind("Gryph.APIGetBoxReadOnly", "history, object = 4294967295, transform",
           WithOptionalTransform(APIGetBoxReadOnly));
    s.Bind("Gryph.APIMeasureReadOnly", "history, object = 4294967295, transform",
           WithOptionalTransform(APIMeasureReadOnly));
    s.Bind("Gryph.APIGetSectionReadOnly", "history, object, plane, transform",
           WithOptionalTransform(APIGetSectionReadOnly));
    s.Bind("Gryph.APIGetHorizontalSectionReadOnly", "history, object, elevation, transform",
           WithOptionalTransform(APIGetHorizontalSectionReadOnly));
}

void BindGroups(ScriptInstance& s) {
    // The kernel takes the new group's id third, among its inputs. The lambda's inputs follow the
    // four names in order, and `group` has no name because it is an output.
    s.Bind("Gryph.APICreateGroup", "history, objects, transforms = [], definition = 4294967295",
           [](HistoryID history, const ObjectIDs& objects, const std::vector<Transf3d>& transforms,
              HistoryID definition,
              ObjectID& group) { return APICreateGroup(history, objects, group, transforms, definition); });
    s.Bind("Gryph.APIAddInstance", "history, definition, transform", APIAddInstance);
    s.Bind("Gryph.APIMakeInstancesUnique", "history, instances", APIMakeInstancesUnique);
    // The transform is not the last parameter, so `WithOptionalTransform` does not fit and the
    // lambda fills it in itself. `definitions` is taken by value because a non-const reference
    // would count as an output; what the call may change in this copy does not reach the script.
    // Only `elements` is answered.
    s.Bind("Gryph.APIMergeModel", "history, model, transform, definitions = []",
           [](HistoryID history, const EncodedModel& model, const std::optional<Transf3d>& transform,
              std::map<HistoryID, HistoryID> definitions, ObjectIDs& elements) {
               return APIMergeModel(history, model, transform.value_or(Transf3d{}), definitions, elements);
           });
    // `Bind` knows outputs as references, while the kernel takes a pointer to the list, so the
    // lambda passes the address of its own output.
    s.Bind("Gryph.APIFlattenGroupsOrInstances", "history, objects, recursive = false, keepOriginals = false",
           [](HistoryID history, const ObjectIDs& objects, bool recursive, bool keepOriginals, ObjectIDs& created) {
               return APIFlattenGroupsOrInstances(history, objects, recursive, keepOriginals, &created);
           });
    s.Bind("Gryph.APIGetGroupReferencedHistoryReadOnly", "history, object", APIGetGroupReferencedHistoryReadOnly);
    s.Bind("Gryph.APIGetInstanceTransf3dReadOnly", "history, instance", APIGetInstanceTransf3dReadOnly);
    s.Bind("Gryph.APIGetAllAggregateTransf3dsReadOnly", "history, top", APIGetAllAggregateTransf3dsReadOnly);
    s.Bind("Gryph.APIGetArdelFamilyInformationReadOnly", "history", APIGetArdelFamilyInformationReadOnly);
    s.Bind("Gryph.APISetArdelFamilyInformation", "history, information", APISetArdelFamilyInformation);
    s.Bind("Gryph.APIGetLocalCoordinateSystemReadOnly", "history", APIGetLocalCoordinateSystemReadOnly);
    s.Bind("Gryph.APISetLocalCoordinateSystem", "history, axes", APISetLocalCoordinateSystem);
}

void BindValidity(ScriptInstance& s) {
    // Scripts use the kernel's name, but the call goes to the adapter above.
    s.Bind("Gryph.APICheckHistoryValidityReadOnly", "history", CheckValidity);
}

} // namespace

// A new group of bindings has to be called from here too, or scripts will not find its functions.
void RegisterObjectMethods(ScriptInstance& s) {
    BindHistories(s);
    BindObjects(s);
    BindGeometry(s);
    BindPrimitives(s);
    BindMeasures(s);
    BindGroups(s);
    BindValidity(s);
}

} // namespace Gryph::Scripting
