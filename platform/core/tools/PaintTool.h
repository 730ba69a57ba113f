#pragma once

#include "core/materials/MaterialProvider.h"
#include "core/messages/Message.h"

namespace Velmo {

/// The eyedropper has taken a material, `kNoMaterial` for the default, and the paint tool now paints with it.
extern const Message<MaterialID> kMaterialPicked;

namespace ToolUI {
/// Starts the paint tool with a material, `kNoMaterial` taking the paint off. `applyToSelection` paints the selection
/// at once too. With `pick` the tool first takes its material from the next face clicked.
void Paintbrush(MaterialID material, bool applyToSelection, bool pick);
} // namespace ToolUI

namespace Tools {
/// Whether the paint tool is active with a material of the sketch, and which.
bool GetPaintToolMaterial(MaterialID& material);
} // namespace Tools

} // namespace Velmo
