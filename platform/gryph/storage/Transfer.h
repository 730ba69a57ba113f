#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/Json.h"
#include "gryph/model/Model.h"

#include <memory>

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

/// A whole model as a script argument: in JSON, its binary form in base 64. Reading refuses text that is no such model.
struct EncodedModel {
    std::shared_ptr<const Model> model;
};
void to_json(json& j, const EncodedModel& encoded);
void from_json(const json& j, EncodedModel& encoded);

/// MergeModel of the whole model as one journaled edit, so that a journal that pastes replays; `definitions` as for
/// MergeOptions.
Result APIMergeModel(HistoryID target, const EncodedModel& source, const Transf3d& transform,
                     std::map<HistoryID, HistoryID>& definitions, ObjectIDs& elements);

} // namespace Gryph
