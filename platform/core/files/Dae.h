#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Writes COLLADA with a node for each instance, the sketch's unit, Z up, and materials whose textures go to files
/// named after it.
void WriteDae(const WriteRequest& request);

} // namespace Velmo::Files
