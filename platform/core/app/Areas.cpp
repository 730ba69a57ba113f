#include "core/app/CoreAreas.h"

namespace Velmo {

const std::vector<Area>& GetAreas() {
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

        // The view

        // Tools

        // Site and sun
    };
    return areas;
}

} // namespace Velmo
