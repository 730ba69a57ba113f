#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Reads binary or text STL, as one mesh for each solid.
Document::Content ReadStl(const ReadRequest& request);
/// Writes binary STL.
void WriteStl(const WriteRequest& request);

} // namespace Velmo::Files
