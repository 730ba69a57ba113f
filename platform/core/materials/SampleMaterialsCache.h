#pragma once

#include <string>

/// A cache of sketches whose materials the sample collections offer: filled from a folder of sketches, listed in a
/// database file for a material server, and linked into the collections while it exists.
namespace Velmo::SampleMaterials {

/// In the user's cache folder, ending in "/".
std::string GetMaterialsCacheDirectory();
/// Copies the ".vmd" files found in the folder and below it into the cache, keeping their relative paths, and links
/// the cache into the sample collections. Tells the user how many were copied, or why none were.
void CreateCacheFromVMDFiles(const std::string& folder);
/// Writes "materials.json", which names each sketch of the cache with its size and the names of its materials, into the
/// folder; an empty one is the cache itself.
void CreateServerDB(const std::string& folder);
/// Empties the cache and unlinks it from the sample collections.
void ClearMaterialsCacheDirectory();

} // namespace Velmo::SampleMaterials
