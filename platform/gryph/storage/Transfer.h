#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/model/Model.h"

namespace Gryph {

/// A new model whose root holds copies of the objects as they lie in the world, with the groups, materials, layers and
/// levels that they use. For saving a selection, and for the clipboard. `definitions` gets, for each definition of the
/// source that was copied, its history in the new model.
Result ExtractObjects(const Model& source, const GroupInstancePaths& paths, std::unique_ptr<Model>& model,
                      std::map<HistoryID, HistoryID>* definitions = nullptr);

struct MergeOptions {
    Transf3d transform;
    /// Also brings the materials, layers and levels that no object uses.
    bool includeUnused = false;
    /// Also brings the family information, axes and strings of the source's root, as for a new group's definition.
    bool includeHistoryAttributes = false;
    /// In: definitions of the source, by its history, that the target model already holds; their instances place
    /// them again rather than copies, unless they are gone or would contain themselves. Out: also those copied now.
    std::map<HistoryID, HistoryID>* definitions = nullptr;
};

/// Copies the elements of another model's root into a history of the current model, as one edit. Definitions are
/// copied; an equal material or level, or a layer of the same name, is used rather than made twice. `elements` gets the
/// new bodies, meshes, images and instances.
Result MergeModel(const Model& source, HistoryID target, const MergeOptions& options, ObjectIDs& elements);

} // namespace Gryph
