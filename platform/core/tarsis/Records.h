#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Velmo {
struct ArdelFamilyInformation;
}

/// The records of the cloud document service. All texts are UTF-8.
namespace Velmo::Tarsis {

/// What the user may do with a file or in a folder.
struct PermissionsInfo {
    bool download = true;
    bool view = true;
    bool upload = true;
    bool create = true;
    bool admin = true;

    bool operator==(const PermissionsInfo&) const = default;
    bool IsViewAndDownloadOnly() const { return download && view && !upload && !create && !admin; }
    bool IsUploadOnly() const { return upload && !download && !view && !create && !admin; }
};

/// What files and folders have in common.
struct ElementInfo {
    std::string id;
    std::string type; ///< "folders" for a folder
    std::string name;
    std::string modifiedTime;
    std::string folderId; ///< of the folder that holds it
    PermissionsInfo permissions;
};

struct FolderInfo : ElementInfo {};

struct FileInfo : ElementInfo {
    std::string derivativeId;
    std::string versionId;
    std::string storageId; ///< where the content lies; empty for a file that is not in the cloud
    std::string projectId;
    std::string thumbnailUrl;
    std::string extension; ///< without the dot
    std::string size;
    /// What the file stands for in Ardel, once `GetArdelFamilyInfo` has read it.
    std::shared_ptr<const ArdelFamilyInformation> familyInfo;
};

struct ProjectInfo {
    std::string id;
    std::string name;
    std::string rootFolderId;
    std::string type;
};

/// An account, with its projects.
struct HubInfo {
    std::string id;
    std::string name;
    std::string type;
    std::vector<ProjectInfo> projects;
};

/// A folder's entries.
struct FolderContents {
    std::vector<FileInfo> files;
    std::vector<FolderInfo> folders;
    /// What the user may do in the listed folder itself, as the listing told it.
    PermissionsInfo folderPermissions;
    /// Whether the listing carried each entry's permissions, so that nobody needs to ask for them again.
    bool permissionsListed = false;
};

} // namespace Velmo::Tarsis
