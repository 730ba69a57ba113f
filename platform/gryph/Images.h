#pragma once

#include "gryph/ObjectData.h"
#include "gryph/Result.h"

namespace Gryph {

Result APICreateImage(HistoryID history, const ImageData& data, const TextureData& texture, ObjectID& image);
/// Keeps the picture unless `texture` is given.
Result APISetImageData(HistoryID history, ObjectID image, const ImageData& data, const TextureData* texture = nullptr);
Result APIGetImageDataReadOnly(HistoryID history, ObjectID image, ImageData& data, TextureData* texture = nullptr);

} // namespace Gryph
