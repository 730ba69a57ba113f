#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Our XML layout of groups with their names and categories, levels, and bodies and meshes as triangles, described in
/// docs/file-formats.md. Reading gives each group element a definition of its own.
Document::Content ReadKvlx(const ReadRequest& request);
void WriteKvlx(const WriteRequest& request);

} // namespace Velmo::Files
