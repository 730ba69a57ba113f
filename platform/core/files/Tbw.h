#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Faces with their holes, edges and layers, in world coordinates: TBW is the binary layout, TBX the text one. Both
/// are described in docs/file-formats.md.
Document::Content ReadTbw(const ReadRequest& request);
void WriteTbw(const WriteRequest& request);
void WriteTbx(const WriteRequest& request);

} // namespace Velmo::Files
