/*
 * Opens folders and shows files through the desktop, and tells sample paths by their text alone.
 * Showing a file asks the file manager over D-Bus; if there is no session bus, or the call comes
 * back with an error, the file's folder is opened instead.
 */
#include "ui/common/Desktop.h"

#include "core/system/FileSystem.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Velmo::Utils {

void OpenDirectory(const std::string& path) {
    if (FileSystem::DirectoryExists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void ShowFileInExplorer(const std::string& path) {
    if (!FileSystem::FileExists(path))
        return;
    const QFileInfo file(QString::fromStdString(path));
    const std::string folder = file.absolutePath().toStdString();

    // The desktop's file manager opens the folder with the file selected; without one, the folder opens.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        OpenDirectory(folder);
        return;
    }
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
    // The interface takes a list of URIs, so the path is made absolute and turned into a file URL.
    showItems << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // The call does not block. The watcher has no parent and deletes itself once the reply or
    // error is handled; the folder is captured by value because this function has returned by
    // then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItems));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (watcher->isError())
            OpenDirectory(folder);
        watcher->deleteLater();
    });
}

bool IsSamplesPath(const QString& path) {
    return path.contains("Content Library Samples") || path.contains("Kinetra Samples") ||
           path.contains("Material Samples");
}

} // namespace Velmo::Utils
