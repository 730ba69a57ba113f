#pragma once

#include "core/tarsis/Records.h"

#include <QList>
#include <QMetaType>

#include <string>

class QDataStream;

/// An entry of the recent-files list: a file on disk or a cloud document.
struct RecentFile {
    RecentFile() = default;
    explicit RecentFile(std::string localPath);
    RecentFile(const Velmo::Tarsis::HubInfo& hub, const Velmo::Tarsis::ProjectInfo& project,
               const Velmo::Tarsis::FileInfo& file);

    bool operator==(const RecentFile& other) const { return path == other.path; }

    bool isLocal = true;
    std::string path; ///< "hub/project/name" for a cloud document
    Velmo::Tarsis::FileInfo fileInfo;
    Velmo::Tarsis::HubInfo hubInfo;
    Velmo::Tarsis::ProjectInfo projectInfo;
};
Q_DECLARE_METATYPE(RecentFile)

/// The form that the settings store keeps.
QDataStream& operator<<(QDataStream& stream, const RecentFile& file);
QDataStream& operator>>(QDataStream& stream, RecentFile& file);

/// The stored list, most recent first; empty if it is missing or damaged.
QList<RecentFile> ReadRecentFiles();
void WriteRecentFiles(const QList<RecentFile>& files);
