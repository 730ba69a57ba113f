#include "core/scripting/MethodSets.h"

#include "core/system/FileSystemMethods.h"
#include "gryph/inference/InferenceMethods.h"
#include "gryph/sat/Sat.h"
#include "gryph/scripting/KernelMethods.h"

namespace Velmo::Scripting {

// Each is defined in its area's folder.
MethodSet RegisterVelmoCoreMethods;
MethodSet RegisterVelmoCoreStringConversionMethods;
MethodSet RegisterVelmoCoreModelMethods;
MethodSet RegisterVelmoCoreUndoManagementMethods;
MethodSet RegisterVelmoCoreSelectionMethods;
MethodSet RegisterVelmoCoreConfigurationMethods;
MethodSet RegisterVelmoCoreAutoSaveMethods;
MethodSet RegisterVelmoCoreGroupEditMethods;
MethodSet RegisterVelmoCoreUtilsMethods;
MethodSet RegisterVelmoCoreShortcutsMethods;
MethodSet RegisterVelmoCoreUIMethods;
MethodSet RegisterVelmoCoreMessagingMethods;
MethodSet RegisterVelmoCoreStatisticsMethods;
MethodSet RegisterVelmoCoreFilesMethods;
MethodSet RegisterVelmoCoreContentMethods;
MethodSet RegisterVelmoTestingMethods;
MethodSet RegisterVelmoCoreToolsMethods;
MethodSet RegisterVelmoCoreHUDManagerMethods;
MethodSet RegisterVelmoCoreClipboardMethods;
MethodSet RegisterVelmoCoreSectionPlanesMethods;
MethodSet RegisterVelmoCoreLayersMethods;
MethodSet RegisterVelmoCoreLevelsMethods;
MethodSet RegisterVelmoCoreMaterialsMethods;
MethodSet RegisterVelmoCoreImageManagerMethods;
MethodSet RegisterVelmoCorePropertiesMethods;
MethodSet RegisterVelmoCoreCamerasMethods;
MethodSet RegisterVelmoCoreGraphicsMethods;
MethodSet RegisterVelmoCoreVisualStylesMethods;
MethodSet RegisterVelmoCoreScenesMethods;
MethodSet RegisterVelmoCoreSunAndLocationMethods;
MethodSet RegisterVelmoCoreAnalysisSolarMethods;

std::span<MethodSet* const> AllMethodSets() {
    static MethodSet* const sets[] = {
        // The document
        RegisterVelmoCoreMethods,
        RegisterVelmoCoreStringConversionMethods,
        RegisterVelmoCoreModelMethods,
        RegisterVelmoCoreUndoManagementMethods,
        RegisterVelmoCoreSelectionMethods,
        RegisterVelmoCoreConfigurationMethods,
        RegisterVelmoCoreAutoSaveMethods,
        RegisterVelmoCoreGroupEditMethods,
        RegisterVelmoCoreUtilsMethods,
        RegisterVelmoCoreShortcutsMethods,
        RegisterVelmoCoreUIMethods,
        RegisterVelmoCoreMessagingMethods,
        RegisterVelmoCoreStatisticsMethods,
        RegisterVelmoCoreFilesMethods,
        RegisterVelmoCoreContentMethods,
        RegisterVelmoTestingMethods,
        RegisterVelmoCoreFileSystemMethods,

        // Organising the model
        RegisterVelmoCoreLayersMethods,
        RegisterVelmoCoreLevelsMethods,
        RegisterVelmoCoreMaterialsMethods,
        RegisterVelmoCoreImageManagerMethods,
        RegisterVelmoCorePropertiesMethods,

        // The view
        RegisterVelmoCoreCamerasMethods,
        RegisterVelmoCoreGraphicsMethods,
        RegisterVelmoCoreVisualStylesMethods,
        RegisterVelmoCoreScenesMethods,

        // Tools
        RegisterVelmoCoreToolsMethods,
        RegisterVelmoCoreHUDManagerMethods,
        RegisterVelmoCoreClipboardMethods,
        RegisterVelmoCoreSectionPlanesMethods,
        Gryph::Scripting::RegisterGryphInferenceEngineMethods,

        // Site and sun
        RegisterVelmoCoreSunAndLocationMethods,
        RegisterVelmoCoreAnalysisSolarMethods,

        // The kernel
        Gryph::Scripting::RegisterGryphGeomMethods,
        Gryph::Scripting::RegisterGryphMethods,
        Gryph::Scripting::RegisterGryphGroupInstancePathMethods,
        Gryph::Scripting::RegisterGryphSatMethods,
        Gryph::Scripting::RegisterGryphUtilsMethods,
    };
    return sets;
}

void RegisterAllMethods(Gryph::ScriptInstance& instance) {
    for (MethodSet* registerSet : AllMethodSets())
        registerSet(instance);
}

} // namespace Velmo::Scripting
