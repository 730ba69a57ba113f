#include "core/system/FileSystem.h"

#include "core/system/Numbers.h"
#include "core/system/Text.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmo::FileSystem {
namespace {

/// Locations closer than about a kilometre share their weather.
constexpr int kWeatherDecimals = 2;

// Gives an empty string for a variable that is unset, relative or names no existing folder; the
// callers then use their fallback.
std::string EnvironmentFolder(const char* variable) {
    const std::string value = qgetenv(variable).toStdString();
    return value.starts_with('/') && DirectoryExists(value) ? value : std::string();
}

/// Creates the folder when missing; false when the name is taken by a link, a file or another user.
bool ClaimPrivateFolder(const std::string& path) {
    // The result is ignored because the folder usually exists already; the checks below judge
    // whatever now bears the name.
    mkdir(path.c_str(), S_IRWXU);
    struct stat status {};
    // lstat looks at the name itself, so a link fails the S_ISDIR test even when it leads to a
    // folder of this user.
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return false;
    // A folder of the user's own with wider permissions, such as 0755, is narrowed to 0700 rather
    // than refused.
    return (status.st_mode & ACCESSPERMS) == S_IRWXU || chmod(path.c_str(), S_IRWXU) == 0;
}

/// `path` as a private folder or, if someone else holds that name, a stand-in that lasts for this run.
std::string PrivateFolder(const std::string& path) {
    if (ClaimPrivateFolder(path))
        return path + "/";
    static std::mutex mutex;
    static std::map<std::string, std::string> standIns;
    const std::lock_guard lock(mutex);
    std::string& standIn = standIns[path];
    if (standIn.empty() || !ClaimPrivateFolder(standIn)) {
        standIn = path + "-XXXXXX";
        // mkdtemp writes the chosen name over the six X in place. If it fails, the folder moves to
        // the user's cache: /tmp/velmo-1000 becomes velmo-1000 in there.
        if (!mkdtemp(standIn.data()))
            standIn = GetUserCacheFolder() + GetFileName(path);
        ClaimPrivateFolder(standIn);
    }
    return standIn + "/";
}

std::string CreatedFolder(const std::string& path) {
    CreateDirectories(path);
    return path + "/";
}

std::string UserFolder(QStandardPaths::StandardLocation location) {
    return CreatedFolder(PathJoin({QStandardPaths::writableLocation(location).toStdString(), "Quorva", "Velmo Plus"}));
}

} // namespace

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool DirectoryExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool CreateDirectories(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories returns false for a folder that already existed, so the outcome is tested
    // instead.
    return DirectoryExists(path);
}

bool Remove(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool DeleteDirectory(const std::string& path) {
    std::error_code error;
    if (DirectoryExists(path))
        fs::remove_all(path, error);
    return !DirectoryExists(path);
}

std::vector<std::string> GetContentsOfDirectory(const std::string& folder, const std::string& kind) {
    const auto isWanted = [&](const std::string& path) {
        if (kind == kDirectoryKind)
            return DirectoryExists(path);
        return FileExists(path) && (kind.empty() || Utils::ToLower(GetFileExtension(path)) == Utils::ToLower(kind));
    };
    std::vector<std::string> names;
    std::error_code error;
    // The increment operator would throw; increment(error) ends the loop instead, and the names
    // found so far are returned.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isWanted(entry->path()))
            names.push_back(entry->path().filename());
    std::ranges::sort(names);
    return names;
}

std::string GetFileExtension(const std::string& path) {
    const std::string name = GetFileName(path);
    // Unlike fs::path::extension, this takes a leading dot as the start of an extension:
    // ".profile" gives "profile".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string GetFileName(const std::string& path) {
    return fs::path(path).filename();
}

std::string GetFileStem(const std::string& path) {
    return fs::path(path).stem();
}

std::string GetParentFolder(const std::string& path) {
    return fs::path(path).parent_path();
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    return fs::path(path).replace_extension(extension);
}

std::string PathJoin(const std::vector<std::string>& parts) {
    std::string path;
    for (std::string_view part : parts) {
        if (!path.empty()) {
            // Parts after the first lose their leading slashes, so "/tmp/" and "/velmo" give
            // "/tmp/velmo". For a part made only of slashes the search returns npos, and min
            // limits the cut to the part's length.
            part.remove_prefix(std::min(part.find_first_not_of('/'), part.size()));
            if (!part.empty() && !path.ends_with('/'))
                path += '/';
        }
        path += part;
    }
    return path;
}

std::optional<std::string> ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr qint64 kChunkSize = 1 << 20;
    std::string content;
    content.reserve(static_cast<size_t>(file.size()));
    for (QByteArray chunk; !(chunk = file.read(kChunkSize)).isEmpty();)
        content.append(chunk.constData(), static_cast<size_t>(chunk.size()));
    // read returns an empty chunk both at the end and on failure; only the error state tells a
    // complete file from a broken-off one.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return content;
}

std::ifstream IfstreamUTF8(const std::string& path, std::ios::openmode mode) {
    return std::ifstream(path, mode);
}

std::ofstream OfstreamUTF8(const std::string& path, std::ios::openmode mode) {
    return std::ofstream(path, mode);
}

std::string GetTemporaryFolder(bool create) {
    const std::string root = EnvironmentFolder("TMPDIR");
    const std::string path = PathJoin({root.empty() ? "/tmp" : root, "velmo-" + std::to_string(geteuid())});
    // Without `create`, a missing folder is only named and nothing is made on disk; an existing
    // one still goes through the ownership check.
    return create || DirectoryExists(path) ? PrivateFolder(path) : path + "/";
}

std::string GetRuntimeFolder() {
    const std::string root = EnvironmentFolder("XDG_RUNTIME_DIR");
    return root.empty() ? GetTemporaryFolder() : PrivateFolder(PathJoin({root, "velmo"}));
}

std::string GetUserDataFolder() {
    return UserFolder(QStandardPaths::GenericDataLocation);
}

std::string GetUserCacheFolder() {
    return UserFolder(QStandardPaths::GenericCacheLocation);
}

std::string GetInstalledDataFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    // Two steps up from /usr/bin/velmo is /usr, which gives /usr/share/velmo/. If the link cannot
    // be read, the result is the relative path share/velmo/.
    return program.parent_path().parent_path() / "share/velmo/";
}

std::string GetInstalledProgramsFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return program.parent_path().parent_path() / VELMO_INSTALL_LIBDIR / "velmo/";
}

std::string GetFullPathFromPathInAssetsFolder(const std::string& relativePath) {
    return PathJoin({GetInstalledDataFolder(), "assets", relativePath});
}

bool GetLocalizationCacheDirectory(std::string& path) {
    path = GetUserDataFolder() + "LocalizationCache";
    return DirectoryExists(path);
}

std::string GetWeatherFileForLocation(double latitude, double longitude) {
    // Latitude 40.0149 and longitude -105.2705 give the name 40.01_-105.27.json.
    return CreatedFolder(GetUserCacheFolder() + "Weather") + Numbers::FormatFixed(latitude, kWeatherDecimals) + "_" +
           Numbers::FormatFixed(longitude, kWeatherDecimals) + ".json";
}

} // namespace Velmo::FileSystem
