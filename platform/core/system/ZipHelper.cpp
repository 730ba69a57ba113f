/*
 * Reads zip archives through libzip; smart pointers close each handle on every way out. Unpacking
 * checks the whole list of names before it writes anything, then handles the entries in archive
 * order, and a failure partway leaves on disk what was already written.
 */
#include "core/system/ZipHelper.h"

#include "core/system/FileSystem.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Velmo::ZipHelper {
namespace {

// The test looks at path components: "a/../b" is refused although it would end up inside, while
// "a..b" passes.
bool StaysInside(const std::filesystem::path& entry) {
    return !entry.empty() && entry.is_relative() && std::find(entry.begin(), entry.end(), "..") == entry.end();
}

// Makes the parent folder first, since an archive may hold "a/b.txt" without an entry for "a/".
bool ExtractFile(zip_t* archive, zip_uint64_t index, const std::string& path) {
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!entry || !FileSystem::CreateDirectories(FileSystem::GetParentFolder(path)))
        return false;
    std::ofstream file(path, std::ios::binary);
    char buffer[1 << 16];
    zip_int64_t size = 0;
    while (file && (size = zip_fread(entry.get(), buffer, sizeof buffer)) > 0)
        file.write(buffer, size);
    file.close();
    // `zip_fread` gives 0 at the end of the entry and -1 on an error, so only 0 means that all of
    // it was read. The file is closed before this check so that a failed flush counts too.
    return size == 0 && !file.fail();
}

} // namespace

bool LeadsOutside(const std::string& archive) {
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(archive.c_str(), ZIP_RDONLY, nullptr),
                                                             zip_discard);
    if (!zip)
        return false;
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip.get(), 0); ++index)
        if (const char* name = zip_get_name(zip.get(), index, 0); name && !StaysInside(name))
            return true;
    return false;
}

bool extract(const std::string& folder, const std::string& archive) {
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(archive.c_str(), ZIP_RDONLY, nullptr),
                                                             zip_discard);
    if (!zip)
        return false;
    std::vector<std::string> names(static_cast<size_t>(zip_get_num_entries(zip.get(), 0)));
    // A name that cannot be read stays empty, and `StaysInside` then refuses the archive.
    for (size_t index = 0; index < names.size(); ++index)
        if (const char* name = zip_get_name(zip.get(), index, 0))
            names[index] = name;
    if (!std::ranges::all_of(names, StaysInside) || !FileSystem::CreateDirectories(folder))
        return false;
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string path = FileSystem::PathJoin({folder, names[index]});
        // A trailing "/" marks a folder entry in a zip archive; it has no content to copy.
        if (!(path.ends_with('/') ? FileSystem::CreateDirectories(path) : ExtractFile(zip.get(), index, path)))
            return false;
    }
    return true;
}

} // namespace Velmo::ZipHelper
