#pragma once

#include "core/tarsis/Records.h"

#include <QString>

#include <mutex>
#include <string>

/// Where the open document lives: its local path and, for a cloud document, its file, project and hub.
/// Uploads use it from another thread, so every operation is atomic and hands out copies.
class CurrentFileState {
public:
    /// Leaves the cloud records as they are.
    void SetFilePath(const std::string& path);
    /// Empty for a sketch that was never saved. For a cloud document, the path of its local copy.
    std::string GetFilePath() const { return Read().filePath; }
    QString GetFilePathQString() const { return QString::fromStdString(GetFilePath()); }
    /// The last component of the path.
    std::string GetFileName() const;
    /// The path, or "hub/project/name" for a cloud document.
    QString GetDisplayPath() const;
    bool IsPathEmpty() const { return GetFilePath().empty(); }
    /// Whether the file exists and may be written.
    bool IsWritable() const;

    bool IsCloudDocument() const { return Read().IsCloudDocument(); }
    Velmo::Tarsis::FileInfo GetFileInfo() const { return Read().fileInfo; }
    Velmo::Tarsis::ProjectInfo GetProjectInfo() const { return Read().projectInfo; }
    Velmo::Tarsis::HubInfo GetHubInfo() const { return Read().hubInfo; }
    void SetFileInfo(const Velmo::Tarsis::FileInfo& file);
    void SetCloudInfo(const Velmo::Tarsis::FileInfo& file, const Velmo::Tarsis::HubInfo& hub,
                      const Velmo::Tarsis::ProjectInfo& project);
    /// Makes the document a local one.
    void ResetCloudInfo() { SetCloudInfo({}, {}, {}); }
    /// Back to a sketch without a file.
    void Reset();

private:
    struct Fields {
        bool IsCloudDocument() const { return !fileInfo.storageId.empty(); }

        std::string filePath;
        Velmo::Tarsis::FileInfo fileInfo;
        Velmo::Tarsis::ProjectInfo projectInfo;
        Velmo::Tarsis::HubInfo hubInfo;
    };

    Fields Read() const;

    mutable std::mutex mutex;
    Fields fields;
};
