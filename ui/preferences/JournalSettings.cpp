/*
 * Supplies the journal settings with fallbacks, so callers need not handle missing ones.
 */
#include "ui/preferences/JournalSettings.h"

#include "core/system/FileSystem.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QDir>
#include <QSettings>

QString GetJournalFileName() {
    std::string folder;
    GetTestsDirectory(folder);
    if (!Velmo::FileSystem::DirectoryExists(folder))
        folder = Velmo::FileSystem::GetUserDataFolder();
    const QString fallback = QDir::cleanPath(QString::fromStdString(folder) + "/journal.js");
    return QSettings().value(kJournalFileNameKey, fallback).toString();
}

QStringList GetJournalingTypes() {
    // A missing key and a stored empty list look the same here: after all types are unticked,
    // Gryph is chosen again.
    const QStringList types = QSettings().value(kJournalingTypesKey).toStringList();
    return types.isEmpty() ? QStringList("Gryph") : types;
}
