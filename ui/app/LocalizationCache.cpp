/*
 * Keeps the folder of translations in step with the archive on offer. RefreshLocalizationCache
 * fetches the manifest first and compares its timestamp with that of the manifest saved beside the
 * cache; the archive is fetched only when the offer is newer or the cache is gone. Install unpacks
 * it in a temporary folder and swaps it in by renaming, so a download that cannot be unpacked
 * leaves the old cache untouched. The saved manifest is written last and stands for what is
 * installed.
 */
#include "ui/app/LocalizationCache.h"

#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/system/Services.h"
#include "core/system/ZipHelper.h"
#include "lingvel/I18N.h"
#include "syndral/Request.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

using namespace Velmo;

namespace {

constexpr char kManifestName[] = "localeManifest.json";
constexpr char kArchiveName[] = "LocalizationCache.zip";
constexpr char kFolderInArchive[] = "LocalizationCache";

/// The start waits for these requests.
constexpr std::chrono::seconds kTimeout{5};

// Reads the installed data if the service has no address. If it has one but the request fails, the
// result is nothing, with no fallback to the installed file.
std::optional<std::string> Fetch(const std::string& name) {
    const std::optional<std::string> url = Services::GetUrl(Services::Service::Localization, "/" + name);
    if (!url)
        return FileSystem::ReadFile(FileSystem::GetInstalledDataFolder() + "localization/" + name);
    std::string body;
    return web::utils::request(web::utils::kGet, *url, {}, body, {.timeout = kTimeout}) ? std::optional(body)
                                                                                        : std::nullopt;
}

bool Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

enum class Outcome { Installed, Failed, Refused };

/// Unpacks the archive aside, and only then swaps it for the cache, which becomes the backup.
Outcome Install(const std::string& archiveContent, const std::string& cacheFolder) {
    // Made beside the cache, as rename cannot move a folder to another file system. It is removed
    // on every return, with whatever it still holds.
    const QTemporaryDir staging(QString::fromStdString(cacheFolder) + "-XXXXXX");
    if (!staging.isValid())
        return Outcome::Failed;
    const std::string archive = staging.filePath(kArchiveName).toStdString();
    const std::string unpacked = staging.filePath("unpacked").toStdString();
    const std::string fresh = FileSystem::PathJoin({unpacked, kFolderInArchive});
    if (!FileSystem::WriteFileSafely(archive, archiveContent))
        return Outcome::Failed;
    // Every download of the same archive would be refused again.
    if (ZipHelper::LeadsOutside(archive))
        return Outcome::Refused;
    if (!ZipHelper::extract(unpacked, archive) || !FileSystem::DirectoryExists(fresh))
        return Outcome::Failed;

    const std::string backup = cacheFolder + "_backup";
    const bool hadCache = FileSystem::DirectoryExists(cacheFolder);
    // rename does not replace a folder that has content, so the last backup is deleted before the
    // cache moves to its place.
    if (hadCache && !(FileSystem::DeleteDirectory(backup) && Rename(cacheFolder, backup)))
        return Outcome::Failed;
    if (Rename(fresh, cacheFolder))
        return Outcome::Installed;
    // The cache has already moved away by now, so it is put back.
    if (hadCache)
        Rename(backup, cacheFolder);
    return Outcome::Failed;
}

} // namespace

// The timestamp is split at its T: 2024-3-7T9:5:0Z gives the date 2024-3-7 and the time 9:5:0Z,
// taken as UTC. Text that is no JSON object gives an empty timestamp, and value(1) is empty
// without a T, so both end as an invalid date or time.
std::optional<LocaleManifest> ParseLocaleManifest(const std::string& text) {
    const QJsonObject manifest = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QStringList parts = manifest["timestamp"].toString().split('T');
    const QDate date = QDate::fromString(parts.value(0), "yyyy-M-d");
    const QTime time = QTime::fromString(parts.value(1), "H:m:s'Z'");
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString mode = manifest["mode"].toString();
    return LocaleManifest{QDateTime(date, time, Qt::UTC), mode == "active" || mode == "preview 2022.1.0"};
}

namespace {

/// The manifest on offer and what it says; nothing unless it offers translations.
std::optional<std::pair<std::string, LocaleManifest>> GetLocalizationFeatureState() {
    std::string text = Fetch(kManifestName).value_or("");
    const std::optional<LocaleManifest> offered = ParseLocaleManifest(text);
    if (!offered || !offered->active)
        return std::nullopt;
    // The text goes along unchanged, because RefreshLocalizationCache compares and stores it
    // whole.
    return std::pair(std::move(text), *offered);
}

/// The manifest of the installed cache; nothing if it is missing or damaged.
std::optional<LocaleManifest> ReadLocaleManifest(const std::string& manifestPath) {
    return ParseLocaleManifest(FileSystem::ReadFile(manifestPath).value_or(""));
}

Outcome DownloadLocalizationCache(const std::string& cacheFolder) {
    const std::optional<std::string> archive = Fetch(kArchiveName);
    return archive ? Install(*archive, cacheFolder) : Outcome::Failed;
}

} // namespace

bool RefreshLocalizationCache(const std::string& cacheFolder) {
    const auto offer = GetLocalizationFeatureState();
    if (!offer)
        return false;
    const auto& [offeredText, offered] = *offer;

    // Kept outside the cache folder, so that the swap does not carry it off.
    const std::string manifestPath = FileSystem::PathJoin({FileSystem::GetParentFolder(cacheFolder), kManifestName});
    const std::optional<LocaleManifest> local = ReadLocaleManifest(manifestPath);
    // An equal timestamp counts as up to date. The folder is tested too, since the manifest can
    // outlast a cache that was deleted.
    if (local && local->timestamp >= offered.timestamp && FileSystem::DirectoryExists(cacheFolder))
        return false;

    // The manifest of an archive that was refused, which is not fetched again until another is offered.
    const std::string refusedPath = manifestPath + ".refused";
    if (FileSystem::ReadFile(refusedPath) == offeredText)
        return false;
    const Outcome outcome = DownloadLocalizationCache(cacheFolder);
    // The message depends on the refusal being recorded; from then on the same offer returns early
    // above, so the user is told once.
    if (outcome == Outcome::Refused && FileSystem::WriteFileSafely(refusedPath, offeredText))
        UI::ShowNotification(Tr("The new language pack was refused, since its archive has files that lead outside its "
                                "folder. The installed texts stay."),
                             NotificationType::Warning);
    if (outcome != Outcome::Installed)
        return false;
    // Last, so that whatever fails is tried again at the next start.
    (void)FileSystem::WriteFileSafely(manifestPath, offeredText);
    return true;
}
