#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

// Materials live in the root history, wherever they are used; here `history` may be any history of the model.
// `APIDeleteObjects` on the root deletes one, and what used it then has none.

Result APICreateMaterial(HistoryID history, const MaterialData& data, const std::vector<TextureData>& textures,
                         ObjectID& material);
Result APISetMaterialData(HistoryID history, ObjectID material, const MaterialData& data,
                          const std::vector<TextureData>& textures);
/// `texture` gets the id of the colour texture, or `INVALID_ID`.
Result APIGetMaterialDataReadOnly(HistoryID history, ObjectID material, MaterialData& data,
                                  ObjectID* texture = nullptr);
Result APIGetMaterialTexturesReadOnly(HistoryID history, ObjectID material, std::vector<TextureData>& textures);
/// The materials that objects use in the history or in the groups placed in it, ascending.
Result APIGetUsedMaterialsReadOnly(HistoryID history, ObjectIDs& materials);

/// Paints faces, bodies (all their faces), meshes and instances; `INVALID_ID` takes the paint off. An instance's
/// material shows on whatever in it has none.
Result APISetObjectsMaterial(HistoryID history, const ObjectIDs& objects, ObjectID material, bool back = false);
/// `INVALID_ID` for none. A body answers the material that all its faces share.
Result APIGetObjectMaterialReadOnly(HistoryID history, ObjectID object, ObjectID& material);
Result APIGetFaceBacksideMaterialReadOnly(HistoryID history, ObjectID face, ObjectID& material);

/// A texture of a material or of an image.
Result APIGetTextureDataReadOnly(HistoryID history, ObjectID texture, TextureData& data);

} // namespace Gryph
