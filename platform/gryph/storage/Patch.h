#pragma once

#include "gryph/model/Model.h"

#include <string_view>

namespace Gryph {

/// What one notification of the observers (a new delta, an undo or a redo) did to the tables, as bytes for a copy of
/// the model in another process. Call it from the observer.
std::string WritePatch(const Model& model, const std::vector<ModelChangeData>& changes);

/// Applies a patch to the current model as one edit, creating the histories that it needs. It fails and changes
/// nothing if the bytes are corrupt, or if a record that it touches is not as the sender had it before.
Result ApplyPatch(std::string_view bytes);

} // namespace Gryph
