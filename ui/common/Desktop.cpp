#include "ui/common/Desktop.h"

#include "core/system/FileSystem.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Velmo::Utils {

void OpenDirectory(const std::string& path) {
    if (FileSystem::DirectoryExists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void ShowFileInExplorer(const std::string& path) {
    if (FileSystem::FileExists(path))
        OpenDirectory(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
}

bool IsSamplesPath(const QString& path) {
    return path.contains("Content Library Samples") || path.contains("Kinetra Samples") ||
           path.contains("Material Samples");
}

} // namespace Velmo::Utils
