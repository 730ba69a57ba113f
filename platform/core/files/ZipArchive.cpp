#include "core/files/ZipArchive.h"

#include "core/files/FileFormat.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "gryph/Result.h"
#include "lingvel/I18N.h"

#include <QFileInfo>

#include <set>
#include <zip.h>

namespace Velmo::Files {
namespace {

/// An entry may always be this large, and beyond that only so many times the size of its archive.
constexpr std::uint64_t kAlwaysAllowedSize = 64 << 20;
constexpr std::uint64_t kLargestRatio = 200;
constexpr int kFastestCompression = 1;

using Archive = std::unique_ptr<zip, void (*)(zip*)>;

Archive Open(const std::string& path, int flags) {
    return {zip_open(path.c_str(), flags, nullptr), zip_discard};
}

bool AddEntry(zip* archive, const ZipEntry& entry) {
    std::vector<zip_buffer_fragment_t> fragments;
    for (const std::string& piece : entry.pieces)
        fragments.push_back({reinterpret_cast<zip_uint8_t*>(const_cast<char*>(piece.data())), piece.size()});
    zip_source_t* source = zip_source_buffer_fragment(archive, fragments.data(), fragments.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
        zip_source_free(source);
    return index >= 0 && zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kFastestCompression) == 0;
}

} // namespace

ZipEntry::ZipEntry(std::string name, std::string bytes) : name(std::move(name)) {
    pieces.push_back(std::move(bytes));
}

ZipEntry::ZipEntry(std::string name, std::vector<std::string> pieces)
    : name(std::move(name)), pieces(std::move(pieces)) {}

ZipReader::ZipReader(const std::string& path)
    : archive(nullptr, zip_discard),
      sizeLimit(std::max<std::uint64_t>(kAlwaysAllowedSize, QFileInfo(path.c_str()).size() * kLargestRatio)) {
    RequireReadableFile(path);
    if (!QFileInfo(path.c_str()).isReadable())
        throw Gryph::Error(Tr("The file cannot be read."));
    archive = Open(path, ZIP_RDONLY);
    if (!archive)
        throw Gryph::Error(Tr("The file is damaged, or is not of the type that its name says."));
    // An entry is found by its name, so a second of the same name would be read by one program and not another.
    std::set<std::string> names;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index)
        if (const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS); name && !names.insert(name).second)
            throw Gryph::Error(
                QTr("The file is damaged: it holds two entries named %1.").arg(QString::fromUtf8(name)).toStdString());
}

std::optional<std::string> ZipReader::Read(const std::string& name) const {
    zip_stat_t status;
    if (zip_stat(archive.get(), name.c_str(), 0, &status) != 0)
        return std::nullopt;
    const Gryph::Error damaged(
        QTr("The file is damaged: its entry %1 cannot be read.").arg(name.c_str()).toStdString());
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), status.index, 0),
                                                                 zip_fclose);
    if (!file || status.size > sizeLimit)
        throw damaged;

    // The checksum is compared on reading past the end.
    std::string bytes(status.size, '\0');
    char beyond = 0;
    if (zip_fread(file.get(), bytes.data(), bytes.size()) != std::ssize(bytes) ||
        zip_fread(file.get(), &beyond, 1) != 0)
        throw damaged;
    return bytes;
}

void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    std::string reason;
    const auto written = FileSystem::ReplaceFileSafely(path, [&](const std::string& temporary) {
        Archive archive = Open(temporary, ZIP_CREATE | ZIP_TRUNCATE);
        if (!archive)
            return false;
        const auto add = [&](const ZipEntry& entry) { return AddEntry(archive.get(), entry); };
        if (std::ranges::all_of(entries, add) && zip_close(archive.get()) == 0)
            return archive.release() != nullptr; // Closing has freed it.
        reason = zip_strerror(archive.get());
        return false;
    });
    if (!written)
        throw Gryph::Error(reason.empty() ? written.error : reason);
}

} // namespace Velmo::Files
