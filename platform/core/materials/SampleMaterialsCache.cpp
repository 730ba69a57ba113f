/*
 * Fills, lists and empties a folder of copied sketches in the user's cache, and keeps the list of
 * linked sample folders in step with it. Filling copies the files first and links the folder
 * afterwards; clearing deletes it and then unlinks it. The database is built from whatever
 * sketches lie in the cache at that moment. No state is held in memory: the disk and the settings
 * carry it from call to call.
 */
#include "core/materials/SampleMaterialsCache.h"

#include "core/materials/MaterialFile.h"
#include "core/materials/SampleMaterialsDirectories.h"
#include "core/notifications/UI.h"
#include "core/system/FileSystem.h"
#include "gryph/Json.h"
#include "gryph/Result.h"
#include "lingvel/I18N.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Velmo::SampleMaterials {
namespace {

constexpr char kDatabaseFileName[] = "materials.json";

// Adds the cache to the stored list or takes it out, and does nothing if the list already agrees.
// A repeated fill thus neither enters the folder twice nor broadcasts.
void LinkCache(bool linked) {
    // cleanPath drops the trailing "/" that GetMaterialsCacheDirectory adds, so the search, the
    // insertion and the removal use one spelling.
    const std::string cache = QDir::cleanPath(QString::fromStdString(GetMaterialsCacheDirectory())).toStdString();
    std::vector<std::string> folders = GetSampleMaterialsDirectories();
    const bool present = std::ranges::find(folders, cache) != folders.end();
    if (present == linked)
        return;
    if (linked)
        folders.push_back(cache);
    else
        std::erase(folders, cache);
    // Stored before the broadcast, so that a listener reading the list gets the new one.
    SetSampleMaterialsDirectories(folders);
    kSampleMaterialsLocationsChanged.Broadcast();
}

QStringList CachedSketches() {
    QStringList sketches;
    const QDir cache(QString::fromStdString(GetMaterialsCacheDirectory()));
    for (QDirIterator it(cache.path(), {"*.vmd"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        sketches << cache.relativeFilePath(it.next());
    // QDirIterator promises no order; sorting keeps the database the same for the same files.
    sketches.sort();
    return sketches;
}

} // namespace

std::string GetMaterialsCacheDirectory() {
    return FileSystem::PathJoin({FileSystem::GetUserCacheFolder(), "SampleMaterials"}) + "/";
}

// A sketch at "walls/brick.vmd" below the folder lands at "walls/brick.vmd" below the cache and
// replaces a file of that name. Cached sketches that the folder lacks stay.
void CreateCacheFromVMDFiles(const std::string& folder) {
    const QDir source(QString::fromStdString(folder));
    if (!source.exists()) {
        UI::ShowNotification(Tr("The folder of sketches does not exist."), NotificationType::Error);
        return;
    }
    const QDir cache(QString::fromStdString(GetMaterialsCacheDirectory()));
    int copied = 0;
    for (QDirIterator it(source.path(), {"*.vmd"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = cache.filePath(source.relativeFilePath(path));
        // QFile::copy neither creates missing folders nor overwrites a file, hence this line and
        // the next.
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(path, target)) {
            UI::ShowNotification(Tr("A sketch could not be copied into the sample materials cache: ") +
                                     path.toStdString(),
                                 NotificationType::Error);
            // One failed copy does not stop the rest; it is only left out of the count.
            continue;
        }
        ++copied;
    }
    if (copied == 0) {
        UI::ShowNotification(Tr("The folder holds no sketches."), NotificationType::Warning);
        return;
    }
    LinkCache(true);
    UI::ShowNotification(QTr("%1 sketches are in the sample materials cache.").arg(copied).toStdString(),
                         NotificationType::Success);
}

void CreateServerDB(const std::string& folder) {
    const QDir cache(QString::fromStdString(GetMaterialsCacheDirectory()));
    json sketches = json::array();
    for (const QString& sketch : CachedSketches()) {
        const QString path = cache.filePath(sketch);
        json materials = json::array();
        try {
            for (const Materials::MaterialData& material : Materials::ReadSketchMaterials(path.toStdString()))
                materials.push_back(material.name);
        } catch (const Gryph::Error&) {
            // A sketch that cannot be read offers no materials; it is still listed.
        }
        sketches.push_back(
            {{"file", sketch.toStdString()}, {"size", QFileInfo(path).size()}, {"materials", materials}});
    }
    const QString target =
        QDir(folder.empty() ? cache.path() : QString::fromStdString(folder)).filePath(kDatabaseFileName);
    QDir().mkpath(QFileInfo(target).path());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier database as it was.
    QSaveFile file(target);
    const std::string text = json{{"sketches", sketches}}.dump(2);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 || !file.commit())
        UI::ShowNotification(Tr("The material server's database cannot be written to ") + target.toStdString(),
                             NotificationType::Error);
}

void ClearMaterialsCacheDirectory() {
    QDir(QString::fromStdString(GetMaterialsCacheDirectory())).removeRecursively();
    LinkCache(false);
}

} // namespace Velmo::SampleMaterials
