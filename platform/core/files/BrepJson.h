#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Writes the bodies, and meshes as bodies of triangles, with their vertices, edges, faces and loops as JSON, in world
/// coordinates and the sketch's unit.
void WriteBrepJson(const WriteRequest& request);

} // namespace Velmo::Files
