/*
 * Turns the recent-files list into the binary form kept in QSettings and back. The two stream
 * operators handle one entry, looping over the same tables of member pointers so that writing and
 * reading follow one order, and a whole list adds a count in front. Registration with Qt's
 * meta-type system lets QVariant find these functions, which is how ReadRecentFiles and
 * WriteRecentFiles pass the complete list through a single key.
 */
#include "ui/mainwindow/RecentFile.h"

#include <QDataStream>
#include <QSettings>

using namespace Velmo::Tarsis;

namespace {

constexpr const char* kRecentFilesKey = "recentFileList";

// The stored fields, in their stored order.
template <class Record>
using Fields = std::initializer_list<std::string Record::*>;
// These tables are the stored format: no field names or counts are written, so adding, dropping or
// moving a member makes lists already stored decode into the wrong fields.
const Fields<FileInfo> kFileFields = {&FileInfo::extension,    &FileInfo::folderId,  &FileInfo::derivativeId,
                                      &FileInfo::id,           &FileInfo::storageId, &FileInfo::modifiedTime,
                                      &FileInfo::name,         &FileInfo::projectId, &FileInfo::size,
                                      &FileInfo::thumbnailUrl, &FileInfo::type,      &FileInfo::versionId};
const Fields<ProjectInfo> kProjectFields = {&ProjectInfo::id, &ProjectInfo::name, &ProjectInfo::rootFolderId};
const Fields<HubInfo> kHubFields = {&HubInfo::id, &HubInfo::name, &HubInfo::type};

template <class Record>
void WriteFields(QDataStream& stream, const Record& record, Fields<Record> fields) {
    for (const auto field : fields)
        stream << QString::fromStdString(record.*field);
}

template <class Record>
void ReadFields(QDataStream& stream, Record& record, Fields<Record> fields) {
    for (const auto field : fields) {
        QString text;
        stream >> text;
        record.*field = text.toStdString();
    }
}

/// Qt's form of a list, but without trusting the count for an allocation.
void LoadList(QDataStream& stream, void* target) {
    // The meta-type system passes untyped pointers; the cast holds because the function is
    // registered for this list type alone.
    auto& files = *static_cast<QList<RecentFile>*>(target);
    quint32 count = 0;
    stream >> count;
    // With a count of 1000 but data for two entries, the third read fails and the loop ends after
    // three appends.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        files.append(RecentFile());
        stream >> files.last();
    }
    // All or nothing: the entry that failed is half filled, so none of the list is kept.
    if (stream.status() != QDataStream::Ok)
        files.clear();
}

void SaveList(QDataStream& stream, const void* source) {
    stream << *static_cast<const QList<RecentFile>*>(source);
}

/// The settings store decodes every value of a section when one is first asked for, which may be
/// long before there is a window.
void RegisterRecentFileTypes() {
    qRegisterMetaTypeStreamOperators<RecentFile>("RecentFile");
    QMetaType::registerStreamOperators(qRegisterMetaType<QList<RecentFile>>("QList<RecentFile>"), SaveList, LoadList);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(RegisterRecentFileTypes)

RecentFile::RecentFile(std::string localPath) : path(std::move(localPath)) {}

RecentFile::RecentFile(const HubInfo& hub, const ProjectInfo& project, const FileInfo& file)
    : isLocal(false), path(hub.name + "/" + project.name + "/" + file.name), fileInfo(file), hubInfo(hub),
      projectInfo(project) {}

QDataStream& operator<<(QDataStream& stream, const RecentFile& file) {
    stream << file.isLocal;
    WriteFields(stream, file, {&RecentFile::path});
    // A local entry ends after the flag and the path. The reader stops at the same point, or it
    // would eat into the next entry.
    if (file.isLocal)
        return stream;

    WriteFields(stream, file.fileInfo, kFileFields);
    WriteFields(stream, file.projectInfo, kProjectFields);
    WriteFields(stream, file.hubInfo, kHubFields);
    stream << static_cast<qint32>(file.hubInfo.projects.size());
    for (const ProjectInfo& project : file.hubInfo.projects)
        WriteFields(stream, project, kProjectFields);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RecentFile& file) {
    // Clears what a reused object held; otherwise a local entry could keep old cloud data and the
    // projects below would be added to earlier ones.
    file = {};
    stream >> file.isLocal;
    ReadFields(stream, file, {&RecentFile::path});
    if (file.isLocal)
        return stream;

    ReadFields(stream, file.fileInfo, kFileFields);
    ReadFields(stream, file.projectInfo, kProjectFields);
    ReadFields(stream, file.hubInfo, kHubFields);
    qint32 projectCount = 0;
    stream >> projectCount;
    // A negative count reads nothing, and a failed read ends the loop. The stream's status then
    // tells LoadList to drop the list.
    for (qint32 i = 0; i < projectCount && stream.status() == QDataStream::Ok; ++i)
        ReadFields(stream, file.hubInfo.projects.emplace_back(), kProjectFields);
    return stream;
}

QList<RecentFile> ReadRecentFiles() {
    return QSettings().value(kRecentFilesKey).value<QList<RecentFile>>();
}

void WriteRecentFiles(const QList<RecentFile>& files) {
    QSettings().setValue(kRecentFilesKey, QVariant::fromValue(files));
}
