#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Writes a ZIP archive of the model as binary glTF 2 (`scene.glb`, as KMX writes it) and its metadata
/// (`metadata.json`), for viewers.
void WritePrx(const WriteRequest& request);

} // namespace Velmo::Files
