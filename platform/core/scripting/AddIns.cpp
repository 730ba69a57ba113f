#include "core/scripting/AddIns.h"

#include "core/app/Statistics.h"
#include "core/notifications/UI.h"
#include "lingvel/I18N.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <dlfcn.h>

namespace Velmo::AddIns {
namespace {

constexpr Statistics::UITrackingTypes kAddInLoadedEvent = 115;

} // namespace

std::string GetAddInFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/AddIns";
    QDir().mkpath(folder);
    return folder.toStdString();
}

std::string SaveAddInFile(const std::string& folder, const std::string& fileName, const std::string& bytes) {
    const QString name = QString::fromStdString(fileName);
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name == "." || name == "..")
        return {};
    const QString path = QDir(QString::fromStdString(folder)).filePath(name);
    // A new file takes the name: one that a loaded library maps must not change under it.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return {};
    return path.toStdString();
}

std::function<void(IScriptInstance*)> LoadAddInLibrary(const std::string& path, const std::string& entryName) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        UI::ShowNotification(Tr("Could not load DLL ") +
                                 QFileInfo(QString::fromStdString(path)).fileName().toStdString(),
                             NotificationType::Error);
        return {};
    }
    using Entry = void (*)(IScriptInstance*);
    auto* entry = reinterpret_cast<Entry>(dlsym(library, entryName.c_str()));
    if (!entry)
        return {};
    return entry;
}

bool LoadAddInFile(const std::string& path, IScriptInstance* instance) {
    if (!instance || !QFileInfo(QString::fromStdString(path)).isFile())
        return false;
    Statistics::Log(kAddInLoadedEvent, path);
    try {
        const auto entry = LoadAddInLibrary(path, kRegisterEntry);
        if (!entry)
            return false;
        entry(instance);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Velmo::AddIns
