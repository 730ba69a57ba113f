/*
 * Reads and writes the list of linked folders as one string list in the application's settings,
 * and defines the message about its changes.
 */
#include "core/materials/SampleMaterialsDirectories.h"

#include <QSettings>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSampleMaterialsLocationsChanged);

namespace SampleMaterials {

constexpr char kFoldersKey[] = "SampleMaterialsDirs";

std::vector<std::string> GetSampleMaterialsDirectories() {
    std::vector<std::string> folders;
    for (const QString& folder : QSettings().value(kFoldersKey).toStringList())
        folders.push_back(folder.toStdString());
    return folders;
}

// Replaces the whole list and sends no message; a caller that changes it broadcasts
// kSampleMaterialsLocationsChanged itself, as LinkCache does.
void SetSampleMaterialsDirectories(const std::vector<std::string>& folders) {
    QStringList stored;
    for (const std::string& folder : folders)
        stored << QString::fromStdString(folder);
    QSettings().setValue(kFoldersKey, stored);
}

} // namespace SampleMaterials
} // namespace Velmo
