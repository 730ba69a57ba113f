#pragma once

#include "core/files/FileFormat.h"

namespace Velmo::Files {

/// Reads glTF 2, binary or text, as one mesh for each mesh of the file and with the colours of its materials.
Document::Content ReadKmx(const ReadRequest& request);
/// Writes glTF 2 in metres, binary unless the options ask for text, and records the chosen version.
void WriteKmx(const WriteRequest& request);
/// The binary layout with the default options, as bytes.
std::string MakeKmxBinary(const WriteRequest& request);

} // namespace Velmo::Files
