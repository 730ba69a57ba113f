#pragma once

#include "core/ardel/ImportFromArdelType.h"

#include <string>

/// Velmo's side of working together with Ardel: how Ardel started it, and the surroundings that Ardel hands over.
namespace Velmo::Ardel {

/// None until the window has read the command line; falls back to None when the link is lost.
ImportFromArdelType GetImportFromArdelType();
void SetImportFromArdelType(ImportFromArdelType mode);
/// In the modes in which the sketch itself is what Ardel links to, so that re-homing it drops the link.
bool IsEditingLink();

/// Merges the file into the model as one undo step and puts what arrived on the layer of that name, which is made
/// when there is none. Nothing is left selected. False when the file could not be read.
bool ImportFromArdel(const std::string& path, const std::string& layerName);

} // namespace Velmo::Ardel
