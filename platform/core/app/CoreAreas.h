#pragma once

#include "core/app/Area.h"

/// The areas that make up the document itself. Each is defined beside the code that it starts.
namespace Velmo {

Area CommandsArea();
Area SettingsArea();
Area UndoArea();
Area DocumentArea();
Area GroupEditArea();
Area SelectionArea();
Area FilesArea();
Area AutoSaveArea();

} // namespace Velmo
