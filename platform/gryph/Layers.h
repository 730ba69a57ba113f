#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

// Layers live in the root history, wherever they are used; here `history` may be any history of the model.
// `APIDeleteObjects` on the root deletes one, and its objects are then on none.

Result APICreateLayer(HistoryID history, const LayerData& data, ObjectID& layer);
Result APISetLayerData(HistoryID history, ObjectID layer, const LayerData& data);
Result APIGetLayerDataReadOnly(HistoryID history, ObjectID layer, LayerData& data);

/// Puts bodies, meshes, images and instances on a layer, or on none for `INVALID_ID`. A part stands for its body.
Result APISetObjectsLayer(HistoryID history, const ObjectIDs& objects, ObjectID layer);
/// `INVALID_ID` for none.
Result APIGetObjectLayerReadOnly(HistoryID history, ObjectID object, ObjectID& layer);

} // namespace Gryph
