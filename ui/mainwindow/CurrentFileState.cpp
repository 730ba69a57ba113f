#include "ui/mainwindow/CurrentFileState.h"

#include "core/system/FileSystem.h"

#include <QFileInfo>

using namespace Velmo;

void CurrentFileState::SetFilePath(const std::string& path) {
    const std::lock_guard lock(mutex);
    fields.filePath = path;
}

std::string CurrentFileState::GetFileName() const {
    return FileSystem::GetFileName(GetFilePath());
}

QString CurrentFileState::GetDisplayPath() const {
    const Fields now = Read();
    if (!now.IsCloudDocument())
        return QString::fromStdString(now.filePath);
    return QString::fromStdString(now.hubInfo.name + "/" + now.projectInfo.name + "/" +
                                  FileSystem::GetFileName(now.filePath));
}

bool CurrentFileState::IsWritable() const {
    return QFileInfo(GetFilePathQString()).isWritable();
}

void CurrentFileState::SetFileInfo(const Tarsis::FileInfo& file) {
    const std::lock_guard lock(mutex);
    fields.fileInfo = file;
}

void CurrentFileState::SetCloudInfo(const Tarsis::FileInfo& file, const Tarsis::HubInfo& hub,
                                    const Tarsis::ProjectInfo& project) {
    const std::lock_guard lock(mutex);
    fields.fileInfo = file;
    fields.hubInfo = hub;
    fields.projectInfo = project;
}

void CurrentFileState::Reset() {
    const std::lock_guard lock(mutex);
    fields = {};
}

CurrentFileState::Fields CurrentFileState::Read() const {
    const std::lock_guard lock(mutex);
    return fields;
}
