#pragma once

#include <string>

/// Zip archives.
namespace Velmo::ZipHelper {

/// Unpacks `archive` into `folder`, which is created when missing. False when the archive is damaged or cannot be
/// written out; an archive with an entry that leads outside the folder is refused whole.
bool extract(const std::string& folder, const std::string& archive);
/// Whether the archive can be read and has an entry that leads outside the folder it would be unpacked into.
bool LeadsOutside(const std::string& archive);

} // namespace Velmo::ZipHelper
