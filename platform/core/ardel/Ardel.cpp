#include "core/ardel/Ardel.h"

#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/layers/Layers.h"
#include "core/selection/Selection.h"

#include <atomic>

namespace Velmo::Ardel {
namespace {

std::atomic<ImportFromArdelType> mode{ImportFromArdelType::None};

} // namespace

ImportFromArdelType GetImportFromArdelType() {
    return mode;
}

void SetImportFromArdelType(ImportFromArdelType value) {
    mode = value;
}

bool IsEditingLink() {
    const ImportFromArdelType current = mode;
    return current == ImportFromArdelType::NewLink || current == ImportFromArdelType::EditingLink;
}

bool ImportFromArdel(const std::string& path, const std::string& layerName) {
    // The import selects what arrived.
    if (!ImportFile(path, true, Model::GetHistoryID()))
        return false;
    const Gryph::GroupInstancePaths imported = Selection::GetSelections();
    if (imported.empty())
        return true;
    Layers::AddLayer(Model::GetHistoryID(), layerName, true); // keeps a layer of that name that is there
    Layers::AssignLayerToObjects(layerName, imported);
    Selection::ClearSelections();
    return true;
}

} // namespace Velmo::Ardel
