#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Reads faces, lines and points, as one mesh for each object and material, with the colours and textures of the
/// material libraries that it names.
Document::Content ReadObj(const ReadRequest& request);
/// Writes triangles and loose edges. Materials go to a .mtl file beside it, and textures to files named after it.
void WriteObj(const WriteRequest& request);

} // namespace Velmo::Files
