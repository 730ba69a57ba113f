/*
 * Makes the selection's properties and the project and family figures available to scripts.
 * Records are turned into JSON by the member list below, and ToScript adds the two ids, which need
 * their own conversion. The remaining bindings hand script arguments straight to the core
 * functions.
 */
#include "core/properties/ProjectProperties.h"
#include "core/properties/SelectedProperties.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo {

// The member names become the JSON keys, so renaming one changes what scripts see. A new member of
// SelectedProperties stays hidden from scripts until it is listed here.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SelectedProperties, isObject, isFace, isImage, isEdge, isInstance, isGroup, isSketch,
                                   isMesh, isLineMesh, isPointMesh, showLayer, showLevels, objectCount, instanceCount,
                                   faceCount, edgeCount, imageCount, meshCount, lineMeshCount, pointMeshCount, name,
                                   areaText, surfaceAreaText, volumeText, reportAreaByLevels, multipleMaterials,
                                   imageAlpha, elementCountText, curveType, surfaceType, lengthText, radiusText,
                                   splinePointsText, roundShapeCount, center, normal, category, categoryEditable,
                                   family, location, grossAreaText, floorAreaRatioText, targetArea, siteArea)

namespace Scripting {
namespace {

json ToScript(const SelectedProperties& record) {
    json result = record;
    result["groupHistoryId"] = Gryph::IdToJson(record.groupHistoryId);
    result["materialId"] = Gryph::IdToJson(record.materialId);
    return result;
}

} // namespace

void RegisterVelmoCorePropertiesMethods(Gryph::ScriptInstance& instance) {
    // The default Measuring::Now applies, so the measures of solids are already in the record. A
    // script could not take them later, as `unmeasured` is not passed on.
    instance.Bind("Velmo.GetPropertiesForSelected", "", [] { return ToScript(GetPropertiesForSelected()); });
    instance.Bind("Velmo.GetPropertiesForHistory", "history, path = []",
                  [](Gryph::HistoryID history, const Gryph::GroupInstancePath& path) {
                      // The pointer is never null here. The default empty path inherits Mass, so
                      // the group's own category is reported and marked editable.
                      return ToScript(GetPropertiesForHistory(history, &path));
                  });
    instance.Bind("Velmo.GetProjectTargetArea", "", GetProjectTargetArea);
    instance.Bind("Velmo.SetProjectTargetArea", "area", SetProjectTargetArea);
    instance.Bind("Velmo.GetProjectSiteArea", "", GetProjectSiteArea);
    instance.Bind("Velmo.SetProjectSiteArea", "area", SetProjectSiteArea);
    instance.Bind("Velmo.GetFloorAreaRatio", "", GetFloorAreaRatio);
    instance.Bind("Velmo.GetArdelFamilyInformation", "history", GetArdelFamilyInformation);
    // Members left out of the information take their defaults, not the group's present values:
    // passing only a familyCategory of Site also clears familyType and familyReference.
    instance.Bind("Velmo.SetArdelFamilyInformation", "history, information", SetArdelFamilyInformation);
}

} // namespace Scripting
} // namespace Velmo
