#pragma once

#include "core/files/FileFormat.h"
#include "core/properties/FamilyInformation.h"

namespace Velmo {

/// The family record of a native file, read without its geometry; the defaults when it cannot be read.
ArdelFamilyInformation LoadArdelFamilyInformation(const std::string& path);

/// The native format, described in docs/file-formats.md.
namespace Files {

Document::Content ReadVmd(const ReadRequest& request);
void WriteVmd(const WriteRequest& request);

} // namespace Files
} // namespace Velmo
