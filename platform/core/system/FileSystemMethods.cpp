/*
 * Offers scripts a chosen part of the FileSystem functions, each bound under a dotted name
 * together with the names of its parameters.
 */
#include "core/system/FileSystemMethods.h"

#include "core/system/FileSystem.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo {

void RegisterVelmoCoreFileSystemMethods(Gryph::ScriptInstance& instance) {
    using namespace FileSystem;
    instance.Bind("Velmo.FileSystem.FileExists", "path", FileExists);
    instance.Bind("Velmo.FileSystem.DirectoryExists", "path", DirectoryExists);
    // A function pointer carries no default arguments, so defaults are spelled out in the text
    // here and must be kept equal to those in FileSystem.h.
    instance.Bind("Velmo.FileSystem.GetContentsOfDirectory", "folder, kind = \"\"", GetContentsOfDirectory);
    instance.Bind("Velmo.FileSystem.GetFileExtension", "path", GetFileExtension);
    instance.Bind("Velmo.FileSystem.GetFileName", "path", GetFileName);
    instance.Bind("Velmo.FileSystem.PathJoin", "parts", PathJoin);
    instance.Bind("Velmo.FileSystem.GetTemporaryFolder", "create = true", GetTemporaryFolder);
    instance.Bind("Velmo.FileSystem.GetFullPathFromPathInAssetsFolder", "path", GetFullPathFromPathInAssetsFolder);
    instance.Bind("Velmo.FileSystem.GetWeatherFileForLocation", "latitude, longitude", GetWeatherFileForLocation);
}

} // namespace Velmo
