#pragma once

#include "core/files/FileFormat.h"

#include <string>

/// What the module's formats do, as `SceneFormats` (core/files/SceneFormats.h) describes them.
namespace Velmo::Files::SceneLibrary {

Document::Content ReadKmx(const ReadRequest& request);
void WriteKmx(const WriteRequest& request);
std::string MakeKmxBinary(const WriteRequest& request);
void WriteDae(const WriteRequest& request);

} // namespace Velmo::Files::SceneLibrary
