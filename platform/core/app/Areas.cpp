/*
 * Holds the one list through which the core reaches its areas. ForEachArea() walks it from front
 * to back for each hook, so the place of a row decides who starts first, who is reset first and
 * who hears of a model change first. Terminate() walks it backwards for the `terminate` hook:
 * levels, listed after layers, start later and stop earlier. Put a new area after those that its
 * hooks rely on.
 */
#include "core/app/CoreAreas.h"
#include "core/axes/Axes.h"
#include "core/cameras/Cameras.h"
#include "core/collaboration/Collaboration.h"
#include "core/energy/EnergyAnalysis.h"
#include "core/graphics/Graphics.h"
#include "core/images/ImageManager.h"
#include "core/layers/Layers.h"
#include "core/levels/Levels.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SampleMaterials.h"
#include "core/properties/ProjectProperties.h"
#include "core/scenes/CameraEditor.h"
#include "core/scenes/Playback.h"
#include "core/sections/SectionPlanes.h"
#include "core/site/Site.h"
#include "core/solar/SolarAnalysis.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "core/sun/SunEditor.h"
#include "core/tools/Tools.h"

namespace Velmo {

const std::vector<Area>& GetAreas() {
    // Built on the first call and shared by later ones. The functions named here must not call
    // GetAreas() themselves, as entering the initialisation of a static again is undefined
    // behaviour.
    static const std::vector<Area> areas = {
        // The document. Undo comes before it, to record an edit before anything reacts to it.
        CommandsArea(),
        SettingsArea(),
        UndoArea(),
        DocumentArea(),
        GroupEditArea(),
        SelectionArea(),
        FilesArea(),
        AutoSaveArea(),

        // Organising the model
        Layers::GetArea(),
        Levels::GetArea(),
        MaterialProvider::GetArea(),
        SampleMaterials::GetArea(),
        ImageManager::GetArea(),
        GetPropertiesArea(),

        // The view
        Graphics::GetArea(),
        Cameras::GetArea(),
        VisualStyles::GetArea(),

        // Tools
        Axes::GetArea(),
        SectionPlanes::GetArea(),
        Tools::GetArea(),

        // Site and sun
        SunAndLocation::GetArea(),
        GetSiteArea(),
        Analysis::Solar::GetArea(),
        GetSunEditorArea(),
        Analysis::CLM::GetArea(),

        // Scenes
        Scenes::GetArea(),
        Scenes::GetPlaybackArea(),
        Scenes::GetCameraEditorArea(),

        // Sharing
        Collaboration::GetArea(),
    };
    return areas;
}

} // namespace Velmo
