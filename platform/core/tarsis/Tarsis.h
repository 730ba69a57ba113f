#pragma once

#include "core/tarsis/Records.h"

#include <string>
#include <vector>

/// The cloud document service: a WebDAV server at the setting "Services/CloudPlatform", which gets the bearer
/// token of the signed-in user. Its top-level collections are hubs (all but "previews", which holds the files'
/// pictures), their collections projects, and below those folders and files. Ids are the paths on the server.
///
/// Every call waits for the answer, so none belongs on the GUI thread. `bearer` is "Bearer " and the token.
namespace Velmo::Tarsis {

enum class ErrorCode {
    Success = 0,
    FileExists = 5,
    Busy = 7,
    NoConnection = 8,
    HubsFailed = 11,
    ListingFailed = 12,
    NothingToOpen = 13,
    DownloadFailed = 14,
    Uploading = 16,
    ExportUploading = 17,
    Saved = 18,
    Exported = 19,
    SaveFailed = 20,
    ExportFailed = 21,
    Unexpected = 23,
    NoPermission = 25,
    NoContent = 26, ///< a folder of the Content Library without anything to place
    UploadOnlyFolder = 27,
    ProjectTopLevel = 28,
    ContentTopLevel = 29,
};

/// The hubs, each with its projects.
ErrorCode GetHubsWithProjects(const std::string& bearer, std::vector<HubInfo>& hubs);
/// The entries of the project's root.
ErrorCode GetTopFolders(const std::string& bearer, const std::string& hubId, const std::string& projectId,
                        FolderContents& contents);
ErrorCode ListContents(const std::string& bearer, const std::string& projectId, const std::string& folderId,
                       FolderContents& contents);
/// Fills the entries' permissions from the server's privileges; where it gives none, everything is allowed. Asks
/// nothing for contents whose listing carried them, as every listing here does.
ErrorCode GetContentPermissions(const std::string& bearer, const std::string& projectId, FolderContents& contents);
/// The whole file.
ErrorCode DownloadFile(const std::string& bearer, const FileInfo& file, std::string& bytes);
/// Reads the family information that the file carries into its `familyInfo`.
ErrorCode GetArdelFamilyInfo(const std::string& bearer, FileInfo& file);
/// Downloads the file into a folder of its own below `folder`, named by its id, so that two files of one name stay
/// apart; the file keeps its name. Only the name's last component is used, and a name that is empty, "." or ".."
/// is refused with DownloadFailed. A failed write leaves no file behind. `path` is where it lies.
ErrorCode DownloadToFolder(const std::string& bearer, const FileInfo& file, const std::string& folder,
                           std::string& path);
/// Stores `bytes` as `name` in the folder. Without `replace`, a file of that name is left alone and the result
/// is FileExists. `uploaded` describes the file afterwards.
ErrorCode UploadFile(const std::string& bearer, const std::string& folderId, const std::string& name,
                     const std::string& bytes, bool replace, FileInfo& uploaded);
/// A file's record with its content.
struct FileData {
    FileInfo file;
    std::string content;
};

/// Stores the content under a new name in the folder: FileExists when the folder holds a file of that name.
ErrorCode CreateRemoteFile(const std::string& bearer, const std::string& name, const std::string& content,
                           const std::string& folderId, const std::string& projectId, FileInfo& created);
/// Replaces the content of the file of the record.
ErrorCode UpdateRemoteFile(const std::string& bearer, const FileData& data, const std::string& projectId,
                           FileInfo& updated);
/// Stores the file's picture (PNG) where its thumbnail address points.
ErrorCode UploadThumbnail(const std::string& bearer, const FileInfo& file, const std::string& png);
/// Whether the file's picture is there: Success when it is, Busy while it is not (yet).
ErrorCode CreateThumbNailDerivative(const std::string& bearer, const FileInfo& file);

/// Whether `name` may be the name of a file in a folder: not empty, "." or "..", and without "/" or NUL.
bool IsValidFileName(const std::string& name);

namespace UI {

enum class MessageType { Information = 1, Warning = 2, Error = 3, Success = 4 };

/// A message for the user, in their language.
struct Message {
    std::string text;
    MessageType type = MessageType::Error;
    int durationMs = 8000;
};

Message ConstructMessage(ErrorCode code);
/// The message of `code`, followed by that of `reason`.
Message ConstructMessageWithReason(ErrorCode code, ErrorCode reason);

} // namespace UI

} // namespace Velmo::Tarsis
