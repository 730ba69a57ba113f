/*
 * Remembers how the program is linked to Ardel, passes Ardel projects to an installed opener and
 * imports files onto a named layer. Until an opener is installed, no file counts as a project and
 * OpenProject() returns false.
 */
#include "core/ardel/Ardel.h"

#include "core/app/DebugMode.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/system/Text.h"

#include <atomic>

namespace Velmo::Ardel {
namespace {

std::atomic<ImportFromArdelType> mode{ImportFromArdelType::None};
ProjectOpener projectOpener;

} // namespace

ImportFromArdelType GetImportFromArdelType() {
    return mode;
}

void SetImportFromArdelType(ImportFromArdelType value) {
    mode = value;
}

bool IsEditingLink() {
    // Read once, so that both comparisons see the same value even if another thread sets the mode
    // in between.
    const ImportFromArdelType current = mode;
    return current == ImportFromArdelType::NewLink || current == ImportFromArdelType::EditingLink;
}

void SetProjectOpener(ProjectOpener opener) {
    projectOpener = std::move(opener);
}

bool IsOpenedAsProject(const std::string& path) {
    // The extension is lowered first, so ".ARD" counts too. The debug mode is looked up last, for
    // such files only.
    return projectOpener && Utils::ToLower(FileSystem::GetFileExtension(path)) == "ard" &&
           DebugMode::GetMode(DebugMode::kDebugModeOpenARDFiles);
}

bool OpenProject(const std::string& path) {
    // A copy, as the opener may install another while it runs.
    const ProjectOpener opener = projectOpener;
    // Calling an empty std::function would throw, hence the test.
    return opener && opener(path);
}

bool ImportFromArdel(const std::string& path, const std::string& layerName) {
    // The import selects what arrived.
    if (!ImportFile(path, true, Model::GetHistoryID()))
        return false;
    const Gryph::GroupInstancePaths imported = Selection::GetSelections();
    // A file that brought nothing still counts as imported, but no layer is made for it.
    if (imported.empty())
        return true;
    Layers::AddLayer(Model::GetHistoryID(), layerName, true); // keeps a layer of that name that is there
    // Works on the copy of the selection taken above, and needs the layer to exist already.
    Layers::AssignLayerToObjects(layerName, imported);
    Selection::ClearSelections();
    return true;
}

} // namespace Velmo::Ardel
