#pragma once

#include "gryph/operations/draft/Draft.h"

namespace Gryph::Modelling {

/// Adds flat faces in the place of one that is bent, creased as little as may be. It is divided as it lies among the
/// `flat` vertices, seen along its normal. The new faces have its origin and source.
void AddFolded(Draft& draft, const DraftFace& bent, const std::vector<DraftVertex>& flat);

/// Adds a face over a loop, or several if the loop is not flat.
void AddSkin(Draft& draft, const Loop& loop, const Origin& origin = {});

} // namespace Gryph::Modelling
