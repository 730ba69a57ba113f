#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

/// Files, paths and the folders that Velmo uses. All paths are UTF-8; nothing here throws.
namespace Velmo::FileSystem {

/// The kind that makes GetContentsOfDirectory list folders.
inline constexpr char kDirectoryKind[] = "directory";

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

/// Creates the folder and its missing parents. True when it exists afterwards.
bool CreateDirectories(const std::string& path);

/// Deletes one file. True when there was one to delete.
bool Remove(const std::string& path);

/// Deletes a folder with everything in it. True when it is gone.
bool DeleteDirectory(const std::string& path);

/// The sorted names of a folder's files with the given extension (no dot, any case), of all its files for an empty
/// `kind`, or of its sub-folders for kDirectoryKind.
std::vector<std::string> GetContentsOfDirectory(const std::string& folder, const std::string& kind = {});

/// What follows the last dot of the file name, as written; empty when the name has no dot.
std::string GetFileExtension(const std::string& path);

/// The last component of the path, with its extension.
std::string GetFileName(const std::string& path);

/// The last component of the path, without its extension.
std::string GetFileStem(const std::string& path);

/// The path without its last component.
std::string GetParentFolder(const std::string& path);

/// The path with the file name's extension replaced by, or completed with, `extension` (no dot).
std::string ReplaceExtension(const std::string& path, const std::string& extension);

/// Joins the non-empty parts with one "/" between each two.
std::string PathJoin(const std::vector<std::string>& parts);

/// The whole content of a file or Qt resource, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

std::ifstream IfstreamUTF8(const std::string& path, std::ios::openmode mode = std::ios::in);

/// For scratch files. A user's file is written with the functions of SafeFile.h.
std::ofstream OfstreamUTF8(const std::string& path, std::ios::openmode mode = std::ios::out);

/// The user's private temporary folder, ending in "/". It is created when missing, unless `create` is false.
std::string GetTemporaryFolder(bool create = true);

/// The user's private folder for sockets and lock files, ending in "/". It is created when missing.
std::string GetRuntimeFolder();

/// Where Velmo keeps the user's data, ending in "/". It is created when missing.
std::string GetUserDataFolder();

/// Where Velmo keeps what it can fetch or compute again, ending in "/". It is created when missing.
std::string GetUserCacheFolder();

/// The read-only data installed with the program (share/velmo beside its bin folder), ending in "/".
std::string GetInstalledDataFolder();

/// The programs installed with Velmo that users do not start themselves (lib/velmo beside its bin folder), ending in
/// "/".
std::string GetInstalledProgramsFolder();

/// The full path of an installed asset, such as "default.vsf".
std::string GetFullPathFromPathInAssetsFolder(const std::string& relativePath);

/// Fills in the folder of the unpacked translations and tells whether it exists.
bool GetLocalizationCacheDirectory(std::string& path);

/// Where the weather data of a location is, or would be, kept. Its folder exists.
std::string GetWeatherFileForLocation(double latitude, double longitude);

} // namespace Velmo::FileSystem
